// The one seam between the suite and the machine. Every program reaches the
// screen, keyboard, printer, files, command interpreter and clock only
// through these interfaces; main() hands in the Linux devices, tests hand in
// fakes. Failures are reported as the suite's classic error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  // Each returns 0 or the error number. A read past the end is no error: it
  // reports how many bytes it got.
  virtual int ReadAt(uint64_t offset, char* data, size_t size, size_t* got) = 0;
  virtual int WriteAt(uint64_t offset, const char* data, size_t size) = 0;
  virtual int Size(uint64_t* size) = 0;
  virtual int Sync() = 0;
};

enum class OpenMode {
  kReadWrite,    // created empty when missing
  kReadOnly,     // a missing file reads as an empty one and is not created:
                 // inventory files, whose names come from a file, may lie
                 // anywhere, and nothing is left there
  kReadCreated,  // a work file of the working folder opened for reading:
                 // created empty when missing, then opened for reading
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Names may be DOS names ("ORDER.QUE", "C:\INV\ART.ALM"). A name that does
  // not exist as written is matched without regard to case.
  virtual int Open(const std::string& name, OpenMode mode,
                   std::unique_ptr<FileHandle>* file) = 0;
  virtual int Remove(const std::string& name) = 0;
  virtual bool Exists(const std::string& name) = 0;
  // Replaces the whole file at once: readers see the old bytes or the new
  // ones, never a mixture, also after a crash.
  virtual int ReplaceWhole(const std::string& name, const std::string& bytes) = 0;
  // The system's errno behind the last failure of this file system or of
  // a file opened through it, 0 when it gave none.
  virtual int LastSystemError() const { return 0; }
};

// Runs DOS command lines: COPY is built in, anything else is a program.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // 0 when the command did its work (the file was copied, the program ended
  // with status 0); otherwise non-zero, after its message.
  virtual int Run(const std::string& command_line) = 0;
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

struct Env {
  Display* display = nullptr;
  Keyboard* keyboard = nullptr;
  PrinterDevice* printer = nullptr;
  FileSystem* files = nullptr;
  CommandInterpreter* shell = nullptr;
  Clock* clock = nullptr;
  Sleeper* sleeper = nullptr;
  Interrupts* interrupts = nullptr;
  RunLog* log = nullptr;
};

}  // namespace suite
