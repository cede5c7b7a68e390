// The devices of a tool that has no use for one: each refuses, as the real
// device would when it is not there, or does nothing, so that an Env is
// always whole and a path nobody expected to reach the device (the error
// handler's, say) meets a refusal instead of nothing.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

// Nobody sees the screen: nothing is drawn, and pauses meant for reading
// are not waited.
class NoDisplay : public Display {
 public:
  void Update(Console&, bool) override {}
  bool ShowsScreen() override { return false; }
};

// The input has ended: a wait for a key returns at once, and a wait that
// would repeat ends the program through the error path.
class EndedKeyboard : public Keyboard {
 public:
  std::string Poll() override { return std::string(); }
  std::string Wait() override { return ""; }
  bool Ended() const override { return true; }
};

// Every write is a printer fault (25), taking no byte.
class NoPrinter : public PrinterDevice {
 public:
  int Write(const char* data, size_t size, size_t* written) override;
  std::string FailureReason() const override { return "LPT1: no printer in this tool"; }
};

// No file can be opened, replaced or removed (75); none exists.
class NoFiles : public FileSystem {
 public:
  FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                 std::unique_ptr<FileHandle>* file) override;
  FileError Remove(const std::string& name) override;
  bool Exists(const std::string&) override { return false; }
  FileError ReplaceWhole(const std::string& name, const std::string& bytes) override;
  FileError Inspect(const std::string& name, FileFacts* facts) override;
  FileError List(const std::string& folder, std::vector<std::string>* names) override;
  FileError Rename(const std::string& from, const std::string& to) override;
  FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                          std::string* name) override;
  FileError SyncFolder(const std::string& name) override;
  std::string Resolve(const std::string&) const override { return ""; }
  FileError RealPath(const std::string& name, std::string* path) override;
};

// Every command line fails, as one the interpreter cannot run.
class NoShell : public CommandInterpreter {
 public:
  int Run(const std::string&) override { return 1; }
};

// No program can be started.
class NoRunner : public ProcessRunner {
 public:
  ProgramOutcome Run(const std::string&, const std::vector<std::string>&, const std::string&) override {
    return ProgramOutcome{ProgramOutcome::kNotStarted, 0, 0};
  }
};

// A clock that knows no date or time: the date check fails, and the
// programs take the date they fall back on.
class NoClock : public Clock {
 public:
  std::string Date() override { return ""; }
  std::string Time() override { return ""; }
};

// Pauses end at once.
class NoSleeper : public Sleeper {
 public:
  void SleepMilliseconds(int) override {}
};

// No stop signal ever comes.
class NoInterrupts : public Interrupts {
 public:
  int Pending() override { return 0; }
};

// What the run would log is dropped.
class DroppedLog : public RunLog {
 public:
  void Fault(const std::string&) override {}
  void Shown(const std::string&) override {}
};

// One null device of each kind, for a tool to name those it has no use for.
struct NullDevices {
  NoDisplay display;
  EndedKeyboard keyboard;
  NoPrinter printer;
  NoFiles files;
  NoShell shell;
  NoClock clock;
  NoSleeper sleeper;
  NoInterrupts interrupts;
  DroppedLog log;
  NoRunner runner;
};

}  // namespace suite
