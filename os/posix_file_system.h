// Files on the Linux file system, below a working directory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/devices.h"
#include "common/settings.h"
#include "os/atomic_file.h"

namespace suite {

class PosixFileSystem : public FileSystem {
 public:
  // Names are DOS names: relative ones lie below working_directory, the
  // others below the roots.
  explicit PosixFileSystem(std::string working_directory = ".", DriveRoots roots = {});
  // Names are Linux paths, taken as they are: the command interpreter's
  // files, whose DOS names it has mapped itself. Links from the files it
  // writes may not lead out of working_directory.
  static PosixFileSystem LinuxPaths(std::string working_directory = ".");
  // Names are Linux paths matched exactly, never without regard to case:
  // the files a station tool writes where its user names them, so that
  // "-o dia.csv" never replaces a DIA.CSV beside it.
  static PosixFileSystem ExactPaths();

  // A lock is taken as the file is opened (file_locks.h), on the file the
  // name stands for once the lock is had. A link in a written file's place
  // that leads into the working folder is followed by Open; ReplaceWhole,
  // OpenTemporary and Rename replace the link itself, as they always did.
  FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                 std::unique_ptr<FileHandle>* file) override;
  FileError Remove(const std::string& name) override;
  bool Exists(const std::string& name) override;
  FileError ReplaceWhole(const std::string& name, const std::string& bytes) override;
  FileError Inspect(const std::string& name, FileFacts* facts) override;
  FileError List(const std::string& folder, std::vector<std::string>* names) override;
  FileError Rename(const std::string& from, const std::string& to) override;
  FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                          std::string* name) override;
  FileError SyncFolder(const std::string& name) override;
  FileError RealPath(const std::string& name, std::string* path) override;
  FileError MakeFolder(const std::string& name) override;
  FileError RemoveFolder(const std::string& name) override;

  // The Linux path a name stands for here: a name that does not exist as
  // written takes the existing entry that matches it without regard to
  // case. "" when the name can reach no file.
  std::string Resolve(const std::string& name) const override;

 private:
  std::string working_directory_;
  DriveRoots roots_;
  bool dos_names_ = true;
  bool match_case_ = true;
};

// Finds the existing path that matches path without regard to case, one
// component at a time; components that match nothing stay as written.
std::string MatchPathCase(const std::string& path);

}  // namespace suite
