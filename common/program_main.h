// What every program's main() does: build the Linux devices, run the program
// on them, and end the way an operator and a script expect. The terminal is
// put back on every way out; a fatal error or a stop signal gives a non-zero
// exit status, a normal end 0. When standard output is not a terminal the
// final screen is written to it as text, so that a log shows how the run ended.
#pragma once

#include "common/session.h"

namespace suite {

using ProgramRun = void (*)(Session&);

int RunOnThisMachine(ProgramRun run);

// The final grid as 25 lines of UTF-8 text without trailing blanks.
std::string ScreenAsText(const Console& console);

}  // namespace suite
