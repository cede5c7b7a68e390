// Files on the Linux file system, below a working directory.
#pragma once

#include <memory>
#include <string>

#include "os/atomic_file.h"
#include "common/devices.h"

namespace suite {

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string working_directory = ".");
  // A lock is taken as the file is opened (file_locks.h), on the file the
  // name stands for once the lock is had.
  FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                 std::unique_ptr<FileHandle>* file) override;
  FileError Remove(const std::string& name) override;
  bool Exists(const std::string& name) override;
  FileError ReplaceWhole(const std::string& name, const std::string& bytes) override;

  // The Linux path a DOS name stands for here: relative names lie below the
  // working directory, and a name that does not exist as written takes the
  // existing entry that matches it without regard to case. "" when the name
  // can reach no file.
  std::string Resolve(const std::string& name) const;

 private:
  std::string working_directory_;
};

// Finds the existing path that matches path without regard to case, one
// component at a time; components that match nothing stay as written.
std::string MatchPathCase(const std::string& path);

}  // namespace suite
