/*
 * Runs a caller's record writer on the working folder, unless the command line already yields an
 * exit status, which is then returned before settings are read or records written.
 */
#include "os/initialiser_main.h"

#include <cstdio>
#include <optional>

#include "common/exit_status.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"

namespace suite {

int RunInitialiser(int argc, const char* const* argv, const ProgramHelp& help,
                   DefaultsWriter write_defaults) {
  if (std::optional<int> answered = AnswerArguments(argc, argv, help)) return *answered;
  PosixFileSystem files(".", ReadSettings().roots);
  std::string error;
  // Any nonzero number gives the same fatal status; the number itself is dropped, so only the text
  // in error tells failures apart.
  if (write_defaults(files, &error) != 0) {
    std::fprintf(stderr, "%s: %s\n", help.name.c_str(), error.c_str());
    return kExitFatal;
  }
  return kExitNormal;
}

}  // namespace suite
