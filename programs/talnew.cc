// TALNEW: writes the default parameter file in the working directory.
#include <cstdio>

#include "common/exit_status.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"
#include "params/initialisers.h"

namespace {

// The help text says what WriteAuditDefaults does to the file, so the two have to change together.
const suite::ProgramHelp kHelp = {
    "talnew",
    "Writes TALSEN's parameter file with its defaults: print the sales report\n"
    "and the consumption, whole and loose figures, copy the queue.\n",
    "  PARAME.QUE   record 1 replaced whole; later records are kept\n",
    "",
    {suite::kExitNormal, suite::kExitFatal, suite::kExitUsage},
};

}  // namespace

int main(int argc, char** argv) {
  // A value here means the arguments have been answered already; it is the exit status, and the
  // program ends before the parameter file is touched.
  if (auto answered = suite::AnswerArguments(argc, argv, kHelp)) return *answered;
  suite::PosixFileSystem files(".", suite::ReadSettings().roots);
  std::string error;
  // Any result but 0 is a failure, whose reason is then in error.
  if (suite::WriteAuditDefaults(files, &error) != 0) {
    std::fprintf(stderr, "talnew: %s\n", error.c_str());
    return suite::kExitFatal;
  }
  return suite::kExitNormal;
}
