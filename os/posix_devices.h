// The Linux devices that are not the terminal: the printer file LPT1, the
// clock, the sleeper and the run's log on the standard streams.
#pragma once

#include <signal.h>

#include <chrono>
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
class LptPrinter : public PrinterDevice {
 public:
  explicit LptPrinter(std::string working_directory = ".",
                      int timeout_ms = kDefaultPrinterTimeoutMs);
  ~LptPrinter() override;
  LptPrinter(const LptPrinter&) = delete;
  LptPrinter& operator=(const LptPrinter&) = delete;
  int Write(const char* data, size_t size, size_t* written) override;
  int WaitUntilReady(int ms) override;
  std::string FailureReason() const override { return reason_; }
  bool IsPlainFile() const override { return fd_ >= 0 && plain_file_; }

  static constexpr int kDefaultPrinterTimeoutMs = suite::kDefaultPrinterTimeoutMs;

 private:
  // Opens LPT1 if it can be opened now. False when it cannot: with *code 0
  // when it is not there yet (a pipe without a reader, a device held by
  // another program), else with the fault's error number.
  bool Open(int* code);
  int Fail(int code, const std::string& reason);
  void Close();
  // The printer took nothing: the timeout counts from the first such call.
  void NoteNothingTaken();

  std::string working_directory_;
  int timeout_ms_;
  int fd_ = -1;
  std::string name_ = "LPT1";  // as the messages name it: "LPT1 (/dev/usb/lp0)" for a link
  std::string waiting_for_;     // why the printer takes nothing: "no reader", ...
  std::string reason_;
  bool stalled_ = false;
  bool plain_file_ = false;  // what LPT1 was when it was last opened
  std::chrono::steady_clock::time_point stalled_since_{};
  struct sigaction old_pipe_action_ {};
};

// The printer timeout in milliseconds from TARVO_PRINTER_TIMEOUT (seconds,
// fractions allowed); the default when it is unset or not a positive number.
int PrinterTimeoutMilliseconds(const char* setting);

class LocalClock : public Clock {
 public:
  std::string Date() override;
  std::string Time() override;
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
