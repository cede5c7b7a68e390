// The Linux devices that are not the terminal: the printer file LPT1, the
// clock and the sleeper.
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

 private:
  std::string working_directory_;
  int fd_ = -1;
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

}  // namespace suite
