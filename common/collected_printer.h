// A printer that is a piece of memory: it takes every byte at once and
// keeps it, for a tool that writes what a report prints to a file or to
// standard output instead of a printer.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

class CollectedPrinter : public PrinterDevice {
 public:
  int Write(const char* data, size_t size, size_t* written) override {
    paper_.append(data, size);
    *written = size;
    return 0;
  }
  bool IsPlainFile() const override { return true; }
  const std::string& paper() const { return paper_; }

 private:
  std::string paper_;
};

}  // namespace suite
