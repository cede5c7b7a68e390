// The run's messages for a log, besides the screen: faults go to standard
// error, and what the screen showed only for a moment or while it waited
// for a key goes, as it happens, to standard output when nobody watches the
// screen. Both take CP437 text; blanks around it are dropped.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// The one writer of fault lines: the error line, a failed copy, a wrong
// queue date, a printer that fails.
void ReportFault(Session& s, const std::string& text);
void LogShown(Session& s, const std::string& text);
// The message line (row 23) as it stands now, into the log.
void LogMessageLine(Session& s);

}  // namespace suite
