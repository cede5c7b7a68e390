// The station's folder as talcsv sees it: files are only read. Every file is
// opened for reading only, so a missing one reads as empty (as the programs
// read a missing inventory file) and nothing is created, written, renamed or
// removed.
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
  FileError Inspect(const std::string& name, FileFacts* facts) override { return base_.Inspect(name, facts); }
  FileError List(const std::string& folder, std::vector<std::string>* names) override {
    return base_.List(folder, names);
  }
  FileError Rename(const std::string& from, const std::string& to) override;
  FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                          std::string* name) override;
  FileError SyncFolder(const std::string& name) override;
  std::string Resolve(const std::string& name) const override { return base_.Resolve(name); }
  FileError RealPath(const std::string& name, std::string* path) override {
    return base_.RealPath(name, path);
  }

 private:
  FileSystem& base_;
};

}  // namespace suite
