/*
 * Passes fault lines and shown text to the session's log, trimmed of blanks first.
 */
#include "common/run_log.h"

#include "common/trim_blanks.h"

namespace suite {

void ReportFault(Session& s, const std::string& text) {
  s.env.log->Fault(TrimBlanks(text));
}

void LogShown(Session& s, const std::string& text) {
  s.env.log->Shown(TrimBlanks(text));
}

void LogMessageLine(Session& s) { LogShown(s, s.console.Text(23)); }

}  // namespace suite
