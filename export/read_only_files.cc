#include "export/read_only_files.h"

#include "common/error_codes.h"

namespace suite {

FileError ReadOnlyFiles::Open(const std::string& name, OpenMode, FileLock lock,
                              std::unique_ptr<FileHandle>* file) {
  // Only ever a reader's lock, as the file is only read: a report run that
  // writes the file holds it up.
  return base_.Open(name, OpenMode::kReadOnly, lock == FileLock::kNone ? lock : FileLock::kShared, file);
}

FileError ReadOnlyFiles::Remove(const std::string& name) { return FileError{kPathFileAccess, 0, name}; }

FileError ReadOnlyFiles::ReplaceWhole(const std::string& name, const std::string&) {
  return FileError{kPathFileAccess, 0, name};
}

FileError ReadOnlyFiles::Rename(const std::string& from, const std::string&) {
  return FileError{kPathFileAccess, 0, from};
}

FileError ReadOnlyFiles::OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>*,
                                       std::string*) {
  return FileError{kPathFileAccess, 0, target};
}

FileError ReadOnlyFiles::SyncFolder(const std::string& name) { return FileError{kPathFileAccess, 0, name}; }

}  // namespace suite
