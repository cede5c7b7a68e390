// The one seam between the suite and the machine. Every program reaches the
// screen, keyboard, printer, files, command interpreter, other programs and
// clock only
// through these interfaces; main() hands in the Linux devices, tests hand in
// fakes, and a tool without a device hands in its null device
// (null_devices.h). Failures are reported as the suite's classic error
// numbers; file steps give theirs with its reason and file (FileError).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_error.h"
#include "common/settings.h"

namespace suite {

class Console;

// Shows the console grid on a real screen. Update() is called when the
// program is about to wait or asks for the screen to be brought up to date;
// an implementation sends only what changed since the last update. A
// progress figure asks without urgency: such updates may be skipped when the
// screen was brought up to date a moment ago.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Update(Console& console, bool urgent) = 0;
  // True while the screen is shown to someone: pauses that exist to let a
  // text be read are waited only then.
  virtual bool ShowsScreen() { return true; }
  // Hands the terminal to a child program and takes it back afterwards.
  virtual void Suspend() {}
  virtual void Resume() {}
};

// Keys come as one character, or as NUL and a scan code for extended keys.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key if one is waiting, else "".
  virtual std::string Poll() = 0;
  // Waits for a key; "" when the input has ended or a signal arrived.
  virtual std::string Wait() = 0;
  // True once no key can ever come again.
  virtual bool Ended() const = 0;
};

// A printer may be slow, stopped or away. Write never waits for it; the
// caller waits through WaitUntilReady, with the screen brought up to date
// and stop signals heeded between the waits.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Hands the printer what it takes at once. Returns 0, or the error number
  // (24 device timeout, 25 device fault, 27 out of paper); *written tells how
  // many bytes of the call reached the printer, also on a failure. 0 with
  // fewer bytes written means the printer is busy: wait, then call again.
  // After a fault the next call opens the printer again.
  virtual int Write(const char* data, size_t size, size_t* written) = 0;
  // Waits up to `ms` milliseconds (less when a signal comes) for the printer
  // to take bytes. Returns 0, or 24 once the printer has taken no byte for
  // its timeout; the count starts again after that.
  virtual int WaitUntilReady(int /*ms*/) { return 0; }
  // Bytes handed over that the printer has not taken yet: those its
  // spooler has not read from the pipe, those a serial line has not sent.
  // They are not paper yet: a printer that goes away loses them, and is
  // handed them again, before any other byte, when it is written to next.
  virtual size_t NotTaken() { return 0; }
  // Waits up to `ms` milliseconds (less when a signal comes) for the printer
  // to take what it was handed, and hands again what it lost. Returns 0, or
  // the error number: 24 once it has taken no byte for its timeout, 25 when
  // it went away.
  virtual int WaitUntilTaken(int /*ms*/) { return 0; }
  // The run ends without waiting for the printer: what it has not taken is
  // thrown away, so that the paper stops where the run stopped. Returns how
  // many bytes.
  virtual size_t DropNotTaken() { return 0; }
  // The printer file and the system's reason for the last failure, as an
  // operator reads it: "LPT1: Permission denied", "LPT1: no reader for 15 s".
  virtual std::string FailureReason() const { return ""; }
  // True once the printer is open and is a plain file: nobody takes its
  // paper while the run goes on, so lines may be gathered and written in
  // large pieces, as long as the file is complete whenever the run waits
  // for the operator or ends.
  virtual bool IsPlainFile() const { return false; }
};

class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Each returns what failed, or no error (code 0). A read past the end is
  // no error: it reports how many bytes it got.
  virtual FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) = 0;
  virtual FileError WriteAt(uint64_t offset, const char* data, size_t size) = 0;
  virtual FileError Size(uint64_t* size) = 0;
  virtual FileError Sync() = 0;
};

enum class OpenMode {
  kReadWrite,    // created empty when missing
  kReadOnly,     // a missing file reads as an empty one and is not created:
                 // inventory files, whose names come from a file, may lie
                 // anywhere, and nothing is left there
  kReadCreated,  // a work file of the working folder opened for reading:
                 // created empty when missing, then opened for reading
};

// What a name stands for, links followed.
struct FileFacts {
  enum Kind { kMissing, kRegular, kFolder, kNamedPipe, kSocket, kDevice };
  Kind kind = kMissing;
  bool executable = false;  // this user may run it as a program
  // The name is a link that leads out of the working folder: the link's
  // target as it is written ("../OUT/x"). Nothing is written through it.
  std::string outside_link;
};

// The lock a handle holds on its file from its opening to its end: the way
// processes and stations of the installation hold a file. Readers share a
// lock; a writer holds one alone. Opening with a lock that another's lock
// conflicts with fails with 70 (file held by another), naming the holder
// when the lock tells it; a missing file opened for reading only holds none.
enum class FileLock {
  kNone,
  kShared,     // reading: keeps writers out, lets other readers in
  kExclusive,  // writing: keeps everybody out; only with kReadWrite
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Names are DOS names ("ORDER.QUE", "C:\INV\ART.ALM") for the programs'
  // files; the command interpreter, which maps DOS names itself, works on a
  // file system whose names are Linux paths. A name that does not exist as
  // written is matched without regard to case.
  // A failure names the file as `name` gives it, and so do the failures of
  // the handle opened.
  //
  // Only regular files are opened, and opening never waits: a named pipe,
  // a socket or a device in a file's place is refused (75, with its kind as
  // the reason), except /dev/null opened for reading only, which reads as
  // empty. A name that is a link may be read through wherever it leads,
  // but what may be written or created (kReadWrite, kReadCreated when the
  // file is missing, ReplaceWhole, OpenTemporary, Rename's new name) is
  // refused when the link leads out of the working folder (75, the reason
  // naming the link's target).
  virtual FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                         std::unique_ptr<FileHandle>* file) = 0;
  virtual FileError Remove(const std::string& name) = 0;
  virtual bool Exists(const std::string& name) = 0;
  // Replaces the whole file at once: readers see the old bytes or the new
  // ones, never a mixture, also after a crash.
  virtual FileError ReplaceWhole(const std::string& name, const std::string& bytes) = 0;

  // A missing file is no error: its kind is kMissing.
  virtual FileError Inspect(const std::string& name, FileFacts* facts) = 0;
  // The names of the entries of a folder, without "." and "..".
  virtual FileError List(const std::string& folder, std::vector<std::string>* names) = 0;
  virtual FileError Rename(const std::string& from, const std::string& to) = 0;
  // A new empty file beside target, to be renamed over it once it is whole:
  // its name (given in *name, in the form of target's name) marks it as a
  // temporary file of target, and while the handle is open no other
  // program takes it for one that a crash left. Such left-overs of target
  // are removed first. It takes target's permissions when target exists.
  virtual FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                                  std::string* name) = 0;
  // Makes the entries of the folder that holds name survive a power cut:
  // after a Rename, so that the new name is there for good.
  virtual FileError SyncFolder(const std::string& name) = 0;
  // The Linux path the name stands for, matched without regard to case as
  // Open matches it; "" when the name can reach no file.
  virtual std::string Resolve(const std::string& name) const = 0;
  // The path of the file itself, every link followed; "" when it is missing.
  virtual FileError RealPath(const std::string& name, std::string* path) = 0;
  // A new empty folder, and the removal of an empty one, for the command
  // interpreter's MD and RD. A file system that keeps no folders refuses.
  virtual FileError MakeFolder(const std::string& name) { return FileError{kPathFileAccess, 0, name}; }
  virtual FileError RemoveFolder(const std::string& name) { return FileError{kPathFileAccess, 0, name}; }
};

// Runs DOS command lines: COPY is built in, anything else is a program.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // 0 when the command did its work (the file was copied, the program ended
  // with status 0); otherwise non-zero, after its message.
  virtual int Run(const std::string& command_line) = 0;
};

// How a program that was run ended.
struct ProgramOutcome {
  enum End {
    kExited,      // it ended by itself: status is its exit status
    kSignalled,   // a signal ended it: status is the signal
    kNotStarted,  // it could not be started: system_error says why
    kNotWaited,   // it was started but its end could not be learnt
  };
  End end = kNotStarted;
  int status = 0;
  int system_error = 0;  // errno for kNotStarted and kNotWaited
};

// Starts other programs and waits for them. Whoever calls hands the
// terminal over before and takes it back afterwards.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs the program file (a Linux path) with the arguments that follow its
  // name, in folder, and waits until it ends. A stop signal that arrives
  // meanwhile is passed on to it, and the wait goes on until it has ended.
  virtual ProgramOutcome Run(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string Date() = 0;  // "MM-DD-YYYY", local time
  virtual std::string Time() = 0;  // "HH:MM:SS", local time
};

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void SleepMilliseconds(int ms) = 0;
};

// The signal (SIGINT, SIGQUIT, SIGTERM, SIGHUP) that asked the program to stop, or 0.
class Interrupts {
 public:
  virtual ~Interrupts() = default;
  virtual int Pending() = 0;
};

// What a run leaves for whoever reads its log, besides the screen. Texts
// are CP437, one line each.
class RunLog {
 public:
  virtual ~RunLog() = default;
  // A fault, for standard error: the error line, a printer fault, bytes
  // that could not be printed, a failed copy, a wrong queue date.
  virtual void Fault(const std::string& line) = 0;
  // A message the screen showed, written as it happens when nobody watches
  // the screen: a key prompt, a pause, what a command printed.
  virtual void Shown(const std::string& line) = 0;
};

// One device of an Env. It is made from a device and can only be pointed
// at another one, never at nothing: the library calls every device without
// asking whether it is there.
template <typename Device>
class DeviceRef {
 public:
  DeviceRef(Device& device) : device_(&device) {}  // implicit, as a reference binds
  Device* operator->() const { return device_; }
  Device& operator*() const { return *device_; }

 private:
  Device* device_;
};

// Every device of a run, always whole. Built with all ten named, in this
// order (a missing one does not compile); a tool that has no use for a
// device names its null device, which refuses or does nothing.
struct Env {
  DeviceRef<Display> display;
  DeviceRef<Keyboard> keyboard;
  DeviceRef<PrinterDevice> printer;
  DeviceRef<FileSystem> files;
  DeviceRef<CommandInterpreter> shell;
  DeviceRef<Clock> clock;
  DeviceRef<Sleeper> sleeper;
  DeviceRef<Interrupts> interrupts;
  DeviceRef<RunLog> log;
  DeviceRef<ProcessRunner> runner;
  // What the station set for this run, read once where the Env is built.
  Settings settings;
};

}  // namespace suite
