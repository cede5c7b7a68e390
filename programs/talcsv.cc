// talcsv: the work files of the last run as CSV (see export/talcsv.h).
#include <cstdio>
#include <string>
#include <vector>

#include "common/null_devices.h"
#include "os/posix_devices.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"
#include "export/read_only_files.h"
#include "export/talcsv.h"

namespace {

bool WriteAllOf(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  suite::Settings settings = suite::ReadSettings();
  suite::PosixFileSystem folder(".", settings.roots);
  suite::ReadOnlyFiles files(folder);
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
      suite::RunTalcsv(session, std::vector<std::string>(argv + 1, argv + argc));
  if (!WriteAllOf(stdout, result.out)) {
    std::perror("talcsv: standard output");
    return 1;
  }
  WriteAllOf(stderr, result.error);
  return result.status;
}
