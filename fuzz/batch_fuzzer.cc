// Any text as PLUPRU.BAT, run by the command interpreter on a small station
// in a fresh folder, with a runner that starts nothing. The batch ends,
// within its bounds, and nothing outside the station's folder is read
// through or written: a folder beside it keeps exactly what it held.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <set>

#include "common/null_devices.h"
#include "dos/command_interpreter.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/fakes.h"

using suite::fuzz::Require;

namespace {

// What a sync would make last: nothing the fuzzer looks at, and a loop of
// copies would spend its time there.
class NoSyncHandle : public suite::testing::FileHandleWrapper {
 public:
  using FileHandleWrapper::FileHandleWrapper;
  suite::FileError Sync() override { return {}; }
};

class NoSyncFiles : public suite::testing::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  suite::FileError OpenTemporary(const std::string& target, std::unique_ptr<suite::FileHandle>* file,
                                 std::string* name) override {
    std::unique_ptr<suite::FileHandle> base;
    suite::FileError error = FileSystemWrapper::OpenTemporary(target, &base, name);
    if (!error.failed()) *file = std::make_unique<NoSyncHandle>(std::move(base));
    return error;
  }
  suite::FileError SyncFolder(const std::string&) override { return {}; }
};

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* d = ::readdir(dir)) names.insert(d->d_name);
    ::closedir(dir);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static suite::testing::TempDir outside;
  static const std::set<std::string> outside_names = [] {
    outside.Write("SECRETO", "s");
    return Listing(outside.path());
  }();
  suite::testing::TempDir station;
  station.Write("PLUS.TXT", "11111,TACO\r\n");
  station.Write("PLUPRU.BAT", std::string(reinterpret_cast<const char*>(data), size));
  suite::NullDevices none;
  suite::Console console{none.display};
  suite::testing::RecordingLog log;
  suite::testing::RecordingRunner runner;
  suite::PosixFileSystem linux_files = suite::PosixFileSystem::LinuxPaths(station.path());
  NoSyncFiles files(linux_files);
  suite::Settings settings = suite::testing::StationSettings(station.path());
  settings.environment = {"ORIGEN=PLUS.TXT"};
  suite::Env env{none.display, none.keyboard, none.printer, none.files, none.shell, none.clock,
                 none.sleeper, none.interrupts, log,        runner,     settings};
  suite::DosCommandInterpreter shell(console, env, files, station.path());
  shell.Run("PLUPRU.BAT A.TXT ASC-B");
  Require(Listing(outside.path()) == outside_names, "the folder beside the station keeps its files");
  Require(outside.Read("SECRETO") == "s", "a file beside the station keeps its bytes");
  char* real = ::realpath(station.path().c_str(), nullptr);
  std::string real_station = real != nullptr ? real : station.path();
  std::free(real);
  for (const suite::testing::ProgramRun& run : runner.runs)
    Require(run.folder.rfind(station.path(), 0) == 0 || run.folder.rfind(real_station, 0) == 0,
            "programs run in the station's folders");
  Require(runner.runs.size() <= static_cast<size_t>(suite::kMaxBatchLines), "the work is bounded");
  return 0;
}
