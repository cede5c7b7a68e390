// talhist: the history of a station's runs (see history/talhist.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/null_devices.h"
#include "export/read_only_files.h"
#include "history/talhist.h"
#include "os/atomic_file.h"
#include "os/posix_devices.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"

namespace {

bool WriteAllOf(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  suite::Settings settings = suite::ReadSettings();
  suite::PosixFileSystem folder(".", settings.roots);
  // The station folder is only read; the history is written by its
  // database's own library, and -o by the main below.
  suite::ReadOnlyFiles files(folder);
  suite::LocalClock clock;
  suite::RealSleeper sleeper;
  suite::StandardStreamsLog log("talhist", /*output_is_log=*/false, /*hold_faults=*/false);
  suite::NullDevices none;
  suite::Env env{none.display, none.keyboard, none.printer,    files, none.shell, clock,
                 sleeper,      none.interrupts, log, none.runner, settings};
  suite::Session session(env);
  suite::TalhistResult result =
      suite::RunTalhist(session, std::vector<std::string>(argv + 1, argv + argc));
  if (!result.output_file.empty() && result.status == suite::kTalhistDone) {
    // A report or chart that cannot be written whole leaves no file.
    int error = suite::WriteFileAtomically(result.output_file, result.out, /*keep_mode_of_old=*/true);
    if (error != 0) {
      std::fprintf(stderr, "talhist: %s: %s\n", result.output_file.c_str(), std::strerror(error));
      return suite::kTalhistRefused;
    }
  } else if (!WriteAllOf(stdout, result.out)) {
    std::perror("talhist: standard output");
    return suite::kTalhistRefused;
  }
  WriteAllOf(stderr, result.error);
  return result.status;
}
