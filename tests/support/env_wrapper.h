// Forwarding devices, one for each device of an Env: every call goes on to
// a target device, so a test double derives from one and overrides only
// what it fakes (a file system that fails its opens on cue, a keyboard that
// looks at the screen), and the rest reaches the device below it: a real
// one, a fake, or a null device.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "common/devices.h"

namespace suite::testing {

// Passes device calls on to another object of the same interface, with the arguments and results
// unchanged. The wrappers keep no state beyond the target: all but the file handle's hold a plain
// reference, so the target must outlive them. A derived double answers a call itself or calls the
// base version to carry on, as CountingFile and FaultyFileSystem do. Calls that a target makes on
// itself do not come back through the wrapper, so overriding one method leaves alone another that
// the target builds on it.
class DisplayWrapper : public Display {
 public:
  explicit DisplayWrapper(Display& target) : target_(target) {}
  void Update(Console& console, bool urgent) override { target_.Update(console, urgent); }
  bool ShowsScreen() override { return target_.ShowsScreen(); }
  void Suspend() override { target_.Suspend(); }
  void Resume() override { target_.Resume(); }

 private:
  Display& target_;
};

// Poll and Wait are forwarded separately, so a double that supplies its own keys has to override
// both, and Ended as well if the end of its keys is to be seen.
class KeyboardWrapper : public Keyboard {
 public:
  explicit KeyboardWrapper(Keyboard& target) : target_(target) {}
  std::string Poll() override { return target_.Poll(); }
  std::string Wait() override { return target_.Wait(); }
  bool Ended() const override { return target_.Ended(); }

 private:
  Keyboard& target_;
};

class PrinterWrapper : public PrinterDevice {
 public:
  explicit PrinterWrapper(PrinterDevice& target) : target_(target) {}
  // The target fills *written. An override that answers without forwarding must set it itself on
  // each path, as RecordingPrinter does, even when it takes nothing.
  int Write(const char* data, size_t size, size_t* written) override {
    return target_.Write(data, size, written);
  }
  int WaitUntilReady(int ms) override { return target_.WaitUntilReady(ms); }
  std::string FailureReason() const override { return target_.FailureReason(); }
  bool IsPlainFile() const override { return target_.IsPlainFile(); }

 private:
  PrinterDevice& target_;
};

// Owns the handle it forwards to: it stands for that file.
class FileHandleWrapper : public FileHandle {
 public:
  // The handle must not be null, as the methods use it unchecked. It is moved in and destroyed
  // with the wrapper, so the caller keeps no handle of its own to the file.
  explicit FileHandleWrapper(std::unique_ptr<FileHandle> target) : target_(std::move(target)) {}
  FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) override {
    return target_->ReadAt(offset, data, size, got);
  }
  FileError WriteAt(uint64_t offset, const char* data, size_t size) override {
    return target_->WriteAt(offset, data, size);
  }
  FileError Size(uint64_t* size) override { return target_->Size(size); }
  FileError Sync() override { return target_->Sync(); }

 private:
  std::unique_ptr<FileHandle> target_;
};

// Open and OpenTemporary give back the target's own handle, so later reads and writes on it bypass
// this object. A derived class that wants to see them must put a FileHandleWrapper around the
// handle, as FaultyFileSystem does.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                 std::unique_ptr<FileHandle>* file) override {
    return target_.Open(name, mode, lock, file);
  }
  FileError Remove(const std::string& name) override { return target_.Remove(name); }
  bool Exists(const std::string& name) override { return target_.Exists(name); }
  FileError Inspect(const std::string& name, FileFacts* facts) override { return target_.Inspect(name, facts); }
  FileError List(const std::string& folder, std::vector<std::string>* names) override {
    return target_.List(folder, names);
  }
  FileError Rename(const std::string& from, const std::string& to) override { return target_.Rename(from, to); }
  // The parameter target is the name of a file, while target_ is the file system below.
  FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                          std::string* name) override {
    return target_.OpenTemporary(target, file, name);
  }
  FileError SyncFolder(const std::string& name) override { return target_.SyncFolder(name); }
  std::string Resolve(const std::string& name) const override { return target_.Resolve(name); }
  FileError RealPath(const std::string& name, std::string* path) override { return target_.RealPath(name, path); }
  // Goes to the target as one call. Overriding OpenTemporary or Rename does not touch it, so a
  // double that fails replacements has to override this too.
  FileError ReplaceWhole(const std::string& name, const std::string& bytes) override {
    return target_.ReplaceWhole(name, bytes);
  }
  FileError MakeFolder(const std::string& name) override { return target_.MakeFolder(name); }
  FileError RemoveFolder(const std::string& name) override { return target_.RemoveFolder(name); }

 private:
  FileSystem& target_;
};

class ShellWrapper : public CommandInterpreter {
 public:
  explicit ShellWrapper(CommandInterpreter& target) : target_(target) {}
  int Run(const std::string& command_line) override { return target_.Run(command_line); }

 private:
  CommandInterpreter& target_;
};

class ProcessRunnerWrapper : public ProcessRunner {
 public:
  explicit ProcessRunnerWrapper(ProcessRunner& target) : target_(target) {}
  ProgramOutcome Run(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder) override {
    return target_.Run(program, arguments, folder);
  }

 private:
  ProcessRunner& target_;
};

// Nothing is kept between calls, so a target whose date or time is changed during a test shows the
// new value at the next call.
class ClockWrapper : public Clock {
 public:
  explicit ClockWrapper(Clock& target) : target_(target) {}
  std::string Date() override { return target_.Date(); }
  std::string Time() override { return target_.Time(); }

 private:
  Clock& target_;
};

class SleeperWrapper : public Sleeper {
 public:
  explicit SleeperWrapper(Sleeper& target) : target_(target) {}
  void SleepMilliseconds(int ms) override { target_.SleepMilliseconds(ms); }

 private:
  Sleeper& target_;
};

// Asks the target afresh at each call, so a signal set there after construction is still seen.
class InterruptsWrapper : public Interrupts {
 public:
  explicit InterruptsWrapper(Interrupts& target) : target_(target) {}
  int Pending() override { return target_.Pending(); }

 private:
  Interrupts& target_;
};

class RunLogWrapper : public RunLog {
 public:
  explicit RunLogWrapper(RunLog& target) : target_(target) {}
  void Fault(const std::string& line) override { target_.Fault(line); }
  void Shown(const std::string& line) override { target_.Shown(line); }

 private:
  RunLog& target_;
};

}  // namespace suite::testing
