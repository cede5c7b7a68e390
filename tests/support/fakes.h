// Fakes of every device, and a session built on them over a temporary
// working directory.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/devices.h"
#include "common/session.h"
#include "dos/command_interpreter.h"
#include "os/posix_file_system.h"
#include "tests/support/env_wrapper.h"

namespace suite::testing {

// The screen as it stood at one wait for a key.
struct ScreenShot {
  ScreenCells cells{};
  int row = 0, column = 0;
  CursorShape cursor = CursorShape::kHidden;
};

class ScriptedKeyboard : public Keyboard {
 public:
  // From now on every wait for a key first takes a picture of the screen.
  void Watch(const Console* console) { watched_ = console; }
  const std::vector<ScreenShot>& shots() const { return shots_; }
  // Each string is one key: a character, or NUL and a scan code.
  void Type(const std::vector<std::string>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  void TypeText(const std::string& text) {
    for (char c : text) keys_.push_back(std::string(1, c));
  }
  std::string Poll() override;
  std::string Wait() override;
  bool Ended() const override { return keys_.empty(); }
  int waits() const { return waits_; }

 private:
  std::deque<std::string> keys_;
  int waits_ = 0;
  const Console* watched_ = nullptr;
  std::vector<ScreenShot> shots_;
};

// Records what reaches the paper; fails the next writes on cue, after
// letting `partial` bytes of the failing write through; or is busy (takes
// nothing) for the next writes. A printer that takes slowly holds what it
// is handed and takes some of it at every wait.
class RecordingPrinter : public PrinterDevice {
 public:
  int Write(const char* data, size_t size, size_t* written) override;
  int WaitUntilReady(int ms) override;
  size_t NotTaken() override { return not_taken_.size(); }
  int WaitUntilTaken(int ms) override;
  size_t DropNotTaken() override;
  std::string FailureReason() const override { return "LPT1: cued failure"; }
  void FailNext(int times, int code, size_t partial = 0) {
    failures_left_ = times;
    code_ = code;
    partial_ = partial;
  }
  // Fails the n-th write (counted from 1 over the printer's life) once.
  void FailAttempt(int n, int code) {
    fail_attempt_ = n;
    fail_attempt_code_ = code;
  }
  void BusyNext(int times) { busy_left_ = times; }
  void TakeSlowly(size_t bytes_a_wait) { take_a_wait_ = bytes_a_wait; }
  // The next wait for what it was handed fails once with `code`.
  void FailNextTakenWait(int code) { taken_wait_failure_ = code; }
  // Called at every wait, as a printer's time passes.
  void OnWait(std::function<void()> f) { on_wait_ = std::move(f); }
  const std::string& paper() const { return paper_; }
  int attempts() const { return attempts_; }
  int waits() const { return waits_; }

 private:
  std::string paper_;
  int failures_left_ = 0;
  int code_ = 0;
  size_t partial_ = 0;
  int busy_left_ = 0;
  int attempts_ = 0;
  int fail_attempt_ = 0;
  int fail_attempt_code_ = 0;
  int waits_ = 0;
  std::function<void()> on_wait_;
  size_t take_a_wait_ = 0;  // 0: it takes every byte at once
  std::string not_taken_;
  int taken_wait_failure_ = 0;
  void TakeSome();
};

// A RecordingPrinter that says it is a plain file, as LPT1 redirected to a
// file is: the printer gathers its lines and takes lines formed straight
// into its bytes.
struct PlainFilePrinter : RecordingPrinter {
  bool IsPlainFile() const override { return true; }
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string date = "12-22-2026", std::string time = "10:30:00")
      : date_(std::move(date)), time_(std::move(time)) {}
  std::string Date() override { return date_; }
  std::string Time() override { return time_; }
  void set_date(const std::string& d) { date_ = d; }
  void set_time(const std::string& t) { time_ = t; }

 private:
  std::string date_, time_;
};

class CountingSleeper : public Sleeper {
 public:
  void SleepMilliseconds(int ms) override { total_ms += ms; ++calls; }
  int total_ms = 0;
  int calls = 0;
};

struct FileCallFaults;

// Records the command lines; the commands named in `failing` fail. With a
// real interpreter to forward to, the others are also run, and the file
// calls they make are marked with the command line in `faults`.
class RecordingShell : public CommandInterpreter {
 public:
  int Run(const std::string& command_line) override;
  std::vector<std::string> lines;
  std::vector<std::string> failing;
  CommandInterpreter* forward = nullptr;
  FileCallFaults* faults = nullptr;
};

// One program that was asked to run.
struct ProgramRun {
  std::string program;
  std::vector<std::string> arguments;
  std::string folder;
  bool operator==(const ProgramRun& o) const {
    return program == o.program && arguments == o.arguments && folder == o.folder;
  }
};

// Records the programs it is asked to run and answers each with `outcome`
// (an exit status of 0 unless told otherwise), after `on_run`, which may do
// what the program would have done.
class RecordingRunner : public ProcessRunner {
 public:
  RecordingRunner() { outcome.end = ProgramOutcome::kExited; }
  ProgramOutcome Run(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder) override {
    runs.push_back({program, arguments, folder});
    if (on_run) on_run(runs.back());
    return outcome;
  }
  std::vector<ProgramRun> runs;
  ProgramOutcome outcome;
  std::function<void(const ProgramRun&)> on_run;
};

class RecordingLog : public RunLog {
 public:
  void Fault(const std::string& line) override { faults.push_back(line); }
  void Shown(const std::string& line) override { shown.push_back(line); }
  std::vector<std::string> faults, shown;
};

class CountingDisplay : public Display {
 public:
  void Update(Console&, bool urgent) override { ++(urgent ? urgent_updates : other_updates); }
  int urgent_updates = 0;
  int other_updates = 0;
};

class CuedInterrupts : public Interrupts {
 public:
  int Pending() override { return signal; }
  int signal = 0;
};

// Every call that can fail, of the file system and of the handles it
// opened, numbered from 1 in the order they are made; the n-th fails once.
struct FileCallFaults {
  int calls = 0;
  int fail_at = 0;
  int code = 0;
  std::string failed_call;  // "WriteAt VTAPLU.VTA", for a sweep's message
  std::vector<std::string> made;  // every call so far, in that form
  bool last_failed = false;       // the last call was the one that failed
  std::string command;                 // the command line being run, if any
  std::vector<std::string> made_for;  // for each call, the command line it was made for
  // 0 to go on with the call, or the error number it fails with.
  int Next(const char* call, const std::string& name);
};

// The real file system of the working directory, with failures on cue: the
// next `times` opens of a file fail with `code`, or the n-th call of all
// (counted together with the file systems that share `faults`). A failure
// on cue has no errno behind it. A file may also be held by another on cue:
// the next `times` opens of it that ask for a lock meet the lock of
// `holder`, as the real file system reports one.
class FaultyFileSystem : public FileSystemWrapper {
 public:
  explicit FaultyFileSystem(FileSystem& base,
                            std::shared_ptr<FileCallFaults> faults = std::make_shared<FileCallFaults>())
      : FileSystemWrapper(base), faults_(std::move(faults)) {}
  void FailOpens(const std::string& name, int times, int code) { open_failures_[name] = {times, code}; }
  void HoldByAnother(const std::string& name, int times, const std::string& holder) {
    held_[name] = {times, holder};
  }
  // Every replacement of the file fails: ReplaceWhole, or the temporary
  // file that a copy beside it begins with.
  void FailReplace(const std::string& name, int code) { replace_failures_[name] = code; }
  void FailCall(int n, int code) {
    faults_->fail_at = n;
    faults_->code = code;
  }
  FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                 std::unique_ptr<FileHandle>* file) override;
  FileError Remove(const std::string& name) override;
  FileError ReplaceWhole(const std::string& name, const std::string& bytes) override;
  FileError Inspect(const std::string& name, FileFacts* facts) override;
  FileError List(const std::string& folder, std::vector<std::string>* names) override;
  FileError Rename(const std::string& from, const std::string& to) override;
  FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                          std::string* name) override;
  FileError SyncFolder(const std::string& name) override;
  FileError RealPath(const std::string& name, std::string* path) override;
  FileError MakeFolder(const std::string& name) override;
  FileError RemoveFolder(const std::string& name) override;
  int opens(const std::string& name) const;
  // Reads through the handles of a file opened by that name.
  int reads(const std::string& name) const;
  const FileCallFaults& faults() const { return *faults_; }
  const std::shared_ptr<FileCallFaults>& shared_faults() const { return faults_; }

 private:
  std::shared_ptr<FileCallFaults> faults_;
  std::map<std::string, std::pair<int, int>> open_failures_;
  std::map<std::string, std::pair<int, std::string>> held_;
  std::map<std::string, int> opens_;
  std::map<std::string, int> replace_failures_;
  std::shared_ptr<std::map<std::string, int>> reads_ = std::make_shared<std::map<std::string, int>>();
};

// A stop signal that comes once a file has been read through `reads` times
// in all: the stop is met at the next check, within a run's work on it.
class StopAfterReads : public Interrupts {
 public:
  StopAfterReads(const FaultyFileSystem& files, std::string name, int reads, int signal)
      : files_(files), name_(std::move(name)), reads_(reads), signal_(signal) {}
  int Pending() override { return files_.reads(name_) >= reads_ ? signal_ : 0; }

 private:
  const FaultyFileSystem& files_;
  std::string name_;
  int reads_, signal_;
};

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// Settings for a station in folder: the drive root is its "drive" folder
// and the network root its "net" folder; no PATH.
Settings StationSettings(const std::string& folder);

// All the fakes, wired into a session over a temporary working directory.
// The shell records the command lines; a test that wants them run sets
// shell.forward = &dos, the real interpreter on these devices, whose file
// calls fail on the same count as the program's.
struct FakeMachine {
  FakeMachine();
  TempDir dir;
  Settings settings;
  ScriptedKeyboard keyboard;
  RecordingPrinter printer;
  PosixFileSystem real_files;
  FaultyFileSystem files;
  PosixFileSystem real_command_files;
  FaultyFileSystem command_files;
  RecordingShell shell;
  RecordingRunner runner;
  FixedClock clock;
  CountingSleeper sleeper;
  CountingDisplay display;
  CuedInterrupts interrupts;
  RecordingLog log;
  Env env;
  Session session;
  DosCommandInterpreter dos;
};

// Runs a program's run function as main() would: the exit status of its
// normal end or of the fatal path.
int RunForTest(Session& s, void (*run)(Session&));

}  // namespace suite::testing
