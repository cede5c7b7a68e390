// The Linux devices that are not the terminal: the printer file LPT1, the
// clock, the sleeper and the run's log on the standard streams.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

// The station's printer is the file LPT1 in the working directory, opened
// for appending when the first byte is printed; the operator points it at a
// real printer by making LPT1 a link to the device or a named pipe.
class LptPrinter : public PrinterDevice {
 public:
  explicit LptPrinter(std::string working_directory = ".");
  ~LptPrinter() override;
  int Write(const char* data, size_t size, size_t* written) override;
  int LastSystemError() const override { return last_error_; }

 private:
  std::string working_directory_;
  int fd_ = -1;
  int last_error_ = 0;
};

class LocalClock : public Clock {
 public:
  std::string Date() override;
  std::string Time() override;
};

class RealSleeper : public Sleeper {
 public:
  void SleepMilliseconds(int ms) override;
};

// For runs nobody watches: pauses meant for reading take no time.
class NoSleeper : public Sleeper {
 public:
  void SleepMilliseconds(int) override {}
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
