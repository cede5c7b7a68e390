// The Linux devices that are not the terminal: the printer file LPT1, the
// clock, the sleeper and the run's log on the standard streams.
#pragma once

#include <signal.h>

#include <chrono>
#include <ctime>
#include <string>

#include "common/devices.h"

namespace suite {

// The station's printer is the file LPT1 in the working directory, opened
// for appending when the first byte is printed; the operator points it at a
// real printer by making LPT1 a link to the device or a named pipe. Opening
// and writing never block: a pipe with no reader, a busy device or a full
// pipe is waited on through WaitUntilReady, and a printer that takes no byte
// for the timeout is error 24. While one exists, SIGPIPE does not end the
// program: a reader that goes away is a failed write (EPIPE), a fault.
//
// A byte in a pipe or in a serial line's output queue is not paper yet: a
// reader that goes away takes the pipe's bytes with it. So a pipe or a
// terminal is given at most one page more than it has taken, so that "P"
// and a stop signal stop the paper within a page; a copy of that page is
// kept, and what the printer lost goes to it again, first, once it is open
// again.
class LptPrinter : public PrinterDevice {
 public:
  explicit LptPrinter(std::string working_directory = ".",
                      int timeout_ms = kDefaultPrinterTimeoutMs);
  ~LptPrinter() override;
  LptPrinter(const LptPrinter&) = delete;
  LptPrinter& operator=(const LptPrinter&) = delete;
  int Write(const char* data, size_t size, size_t* written) override;
  int WaitUntilReady(int ms) override;
  size_t NotTaken() override { return Unread() + resend_.size(); }
  int WaitUntilTaken(int ms) override;
  size_t DropNotTaken() override;
  std::string FailureReason() const override { return reason_; }
  bool IsPlainFile() const override { return fd_ >= 0 && kind_ == Kind::kPlainFile; }

  static constexpr int kDefaultPrinterTimeoutMs = suite::kDefaultPrinterTimeoutMs;
  // What a pipe or a terminal may hold that the printer has not taken.
  static constexpr size_t kBytesInFlight = 4096;

 private:
  enum class Kind { kPlainFile, kPipe, kTerminal, kOtherDevice };

  // Opens LPT1 if it can be opened now. False when it cannot: with *code 0
  // when it is not there yet (a pipe without a reader, a device held by
  // another program), else with the fault's error number.
  bool Open(int* code);
  int Fail(int code, const std::string& reason);
  void Close();
  // The printer took nothing: the timeout counts from the first such call.
  void NoteNothingTaken();
  // Milliseconds left of the timeout since the printer last took a byte.
  int TimeLeft() const;
  // Polls the open printer for `events` up to `ms` milliseconds: 0, or the
  // fault of a pipe or a terminal that went away.
  int WaitOnPrinter(short events, int ms);
  // Writes what the printer has room for; 0 or the system's error number.
  int Put(const char* data, size_t size, size_t* put);
  // Of `wanted` bytes, how many keep the printer within a page of what it took.
  size_t RoomFor(size_t wanted);
  // Bytes in the pipe its reader has not read, or in the terminal's output
  // queue; 0 for other printers, which take what they are given.
  size_t Unread() const;
  // The printer went away: what it had not taken is to be sent again.
  void LoseNotTaken();
  // Reads the pipe empty from this end; how many bytes it held.
  size_t EmptyPipe();
  bool TracksTaken() const { return kind_ == Kind::kPipe || kind_ == Kind::kTerminal; }

  std::string working_directory_;
  int timeout_ms_;
  int fd_ = -1;
  std::string name_ = "LPT1";  // as the messages name it: "LPT1 (/dev/usb/lp0)" for a link
  std::string waiting_for_;     // why the printer takes nothing: "no reader", ...
  std::string reason_;
  bool stalled_ = false;
  bool held_back_ = false;  // the last write stopped at a page not yet taken
  Kind kind_ = Kind::kPlainFile;  // what LPT1 was when it was last opened
  std::chrono::steady_clock::time_point stalled_since_{};
  // Of a pipe or a terminal:
  std::string recent_;       // the bytes last written, the page not taken among them
  size_t unread_bound_ = 0;  // bytes not taken at most: measured now and then, grown by writes
  size_t unread_seen_ = 0;   // bytes not taken at the last look while waiting for them
  std::string resend_;       // what it lost when it went away, to be sent first
  struct sigaction old_pipe_action_ {};
};

// The printer timeout in milliseconds from TARVO_PRINTER_TIMEOUT (seconds,
// fractions allowed); the default when it is unset or not a positive number.
int PrinterTimeoutMilliseconds(const char* setting);

class LocalClock : public Clock {
 public:
  std::string Date() override;
  std::string Time() override;

 private:
  // The local time now, broken down once a second: a report asks for the
  // time on every page, many pages a second.
  struct tm Now();
  time_t last_second_ = -1;
  struct tm last_local_ {};
};

class RealSleeper : public Sleeper {
 public:
  void SleepMilliseconds(int ms) override;
};

// Faults go to standard error as "program: text"; shown messages go to
// standard output only when it is not a terminal (a log, a pipe), where the
// final screen follows them. Both in UTF-8. While the program draws on the
// terminal that standard error also writes to, fault lines would land in
// the middle of the screen: they are held until EndOfRun.
class StandardStreamsLog : public RunLog {
 public:
  StandardStreamsLog(std::string program, bool output_is_log, bool hold_faults)
      : program_(std::move(program)), output_is_log_(output_is_log), hold_faults_(hold_faults) {}
  void Fault(const std::string& line) override;
  void Shown(const std::string& line) override;
  // The terminal is the shell's again: held fault lines are written.
  void EndOfRun();

 private:
  std::string program_;
  bool output_is_log_;
  bool hold_faults_;
  std::string held_;
};

}  // namespace suite
