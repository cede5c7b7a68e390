// What every program's main() does: build the Linux devices, run the program
// on them, and end the way an operator and a script expect. The terminal is
// put back on every way out, and every kind of end has its exit status
// (exit_status.h). When standard output is not a terminal the messages of
// the run and then the final screen are written to it as text, so that a log
// shows what the operator would have seen.
#pragma once

#include <optional>

#include "common/program_arguments.h"
#include "common/session.h"
#include "common/settings.h"

namespace suite {

using ProgramRun = void (*)(Session&);

// Answers --help and --version on standard output and refuses any other
// argument on standard error (AnswerFor); its status. Nothing when there are
// no arguments: the program runs.
std::optional<int> AnswerArguments(int argc, const char* const* argv, const ProgramHelp& help);

// Answers the command line first (--help, --version, a refused argument:
// no file touched); otherwise runs the program and returns its exit status.
int RunOnThisMachine(int argc, const char* const* argv, const ProgramHelp& help, ProgramRun run);

// The station's settings, from the environment the program was started in:
// read here once, when the devices are built, and nowhere else.
Settings ReadSettings();

// The final grid as 25 lines of UTF-8 text without trailing blanks.
std::string ScreenAsText(const Console& console);

}  // namespace suite
