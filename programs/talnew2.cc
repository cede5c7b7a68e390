// TALNEW2: writes the default parameter file in the working directory.
#include <cstdio>

#include "common/exit_status.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"
#include "params/initialisers.h"

namespace {

// The file, the record numbers and the defaults told here are those of WriteGroupDefaults, which
// does the writing; a change there has to be told here too.
const suite::ProgramHelp kHelp = {
    "talnew2",
    "Writes the parameter file of TALSEN2 to TALSEN6 with its defaults: copy\n"
    "the queue, no company name, the server \"Servidor\", no PLU prefix.\n",
    "  PARAMT.QUE   records 1 and 2 replaced whole; later records are kept\n",
    "",
    {suite::kExitNormal, suite::kExitFatal, suite::kExitUsage},
};

}  // namespace

int main(int argc, char** argv) {
  // This comes before the file system is set up, so a call that is answered here leaves PARAMT.QUE
  // as it was.
  if (auto answered = suite::AnswerArguments(argc, argv, kHelp)) return *answered;
  suite::PosixFileSystem files(".", suite::ReadSettings().roots);
  std::string error;
  // The call fills error when it fails, and main turns that into one line on standard error and
  // the fatal status.
  if (suite::WriteGroupDefaults(files, &error) != 0) {
    std::fprintf(stderr, "talnew2: %s\n", error.c_str());
    return suite::kExitFatal;
  }
  return suite::kExitNormal;
}
