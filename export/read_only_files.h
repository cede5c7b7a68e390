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
  int Open(const std::string& name, OpenMode mode, std::unique_ptr<FileHandle>* file) override;
  int Remove(const std::string& name) override;
  bool Exists(const std::string& name) override { return base_.Exists(name); }
  int ReplaceWhole(const std::string& name, const std::string& bytes) override;
  int Inspect(const std::string& name, FileFacts* facts) override { return base_.Inspect(name, facts); }
  int List(const std::string& folder, std::vector<std::string>* names) override {
    return base_.List(folder, names);
  }
  int Rename(const std::string& from, const std::string& to) override;
  int OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                    std::string* name) override;
  int SyncFolder(const std::string& name) override;
  std::string Resolve(const std::string& name) const override { return base_.Resolve(name); }
  int RealPath(const std::string& name, std::string* path) override { return base_.RealPath(name, path); }

 private:
  FileSystem& base_;
};

}  // namespace suite
