// The station's folder as talcsv sees it: files are only read. Every file is
// opened for reading only, so a missing one reads as empty (as the programs
// read a missing inventory file) and nothing is created, written or removed.
#pragma once

#include "common/devices.h"

namespace suite {

class ReadOnlyFiles : public FileSystem {
 public:
  explicit ReadOnlyFiles(FileSystem& base) : base_(base) {}
  FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                 std::unique_ptr<FileHandle>* file) override;
  FileError Remove(const std::string& name) override;
  bool Exists(const std::string& name) override { return base_.Exists(name); }
  FileError ReplaceWhole(const std::string& name, const std::string& bytes) override;

 private:
  FileSystem& base_;
};

}  // namespace suite
