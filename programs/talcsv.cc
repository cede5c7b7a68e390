// talcsv: the work files of the last run as CSV or a workbook (see
// export/talcsv.h).
#include <unistd.h>

#include <string>
#include <vector>

#include "common/null_devices.h"
#include "export/read_only_files.h"
#include "export/talcsv.h"
#include "os/posix_devices.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"
#include "os/standard_output.h"
#include "os/terminal.h"

int main(int argc, char** argv) {
  suite::Settings settings = suite::ReadSettings();
  suite::PosixFileSystem folder(".", settings.roots);
  suite::ReadOnlyFiles files(folder);
  // The file of -o, named as the user typed it.
  suite::PosixFileSystem outputs = suite::PosixFileSystem::ExactPaths();
  suite::LocalClock clock;
  suite::RealSleeper sleeper;
  // A file that cannot be read is said on standard error, with its reason;
  // standard output holds the table alone.
  suite::StandardStreamsLog log("talcsv", /*output_is_log=*/false, /*hold_faults=*/false);
  // talcsv draws no screen, asks nobody anything (a wait for a key, the
  // error handler's, ends at once), prints nothing and runs no command.
  suite::NullDevices none;
  suite::Env env{none.display, none.keyboard, none.printer,    files, none.shell, clock,
                 sleeper,      none.interrupts, log, none.runner, settings};
  suite::Session session(env);
  suite::TalcsvResult result =
      suite::RunTalcsv(session, std::vector<std::string>(argv + 1, argv + argc), outputs);
  suite::WriteAll(STDERR_FILENO, result.error);
  return suite::FinishStandardOutput("talcsv", result.out, result.status);
}
