// talcsv: the work files of the last run as CSV (see export/talcsv.h).
#include <cstdio>
#include <string>
#include <vector>

#include "os/posix_devices.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"
#include "export/read_only_files.h"
#include "export/talcsv.h"

namespace {

// talcsv asks nobody anything: a wait for a key (the error handler's) ends
// at once.
class NoKeyboard : public suite::Keyboard {
 public:
  std::string Poll() override { return ""; }
  std::string Wait() override { return ""; }
  bool Ended() const override { return true; }
};

bool WriteAllOf(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  suite::Settings settings = suite::ReadSettings();
  suite::PosixFileSystem folder(".", settings.roots);
  suite::ReadOnlyFiles files(folder);
  NoKeyboard keyboard;
  suite::LocalClock clock;
  suite::RealSleeper sleeper;
  suite::Env env;
  env.keyboard = &keyboard;
  env.files = &files;
  env.clock = &clock;
  env.sleeper = &sleeper;
  env.settings = settings;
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
