// The lines of a batch file, read through its handle a piece at a time, so
// that what a batch holds never decides how much memory it takes: a line
// longer than any batch line may be is refused as soon as that many bytes
// are seen without its end. Lines end with LF (a CR before it is dropped);
// a DOS end-of-file mark ends the file.
#pragma once

#include <cstdint>
#include <string>

#include "common/devices.h"

namespace suite {

// The longest batch line, without its line end.
constexpr size_t kMaxBatchLine = 8192;

class BatchReader {
 public:
  enum Result { kLine, kEnd, kTooLong, kFailed };

  explicit BatchReader(FileHandle& file) : file_(file) {}
  // The next line into *line.
  Result Next(std::string* line);
  // Back to the first line, for a GOTO's search.
  void Rewind();
  // The failed read, after kFailed.
  const FileError& error() const { return error_; }

 private:
  // Reads the next piece after what is held; false when a read failed.
  bool ReadMore();

  FileHandle& file_;
  std::string held_;      // bytes of the file from offset_ on
  size_t at_ = 0;         // the first byte of held_ not yet handed out
  uint64_t offset_ = 0;   // where held_ begins in the file
  bool ended_ = false;    // held_ reaches the end of the file (or its mark)
  FileError error_;
};

}  // namespace suite
