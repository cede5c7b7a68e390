#include "export/read_only_files.h"

#include "common/error_codes.h"

namespace suite {

FileError ReadOnlyFiles::Open(const std::string& name, OpenMode, std::unique_ptr<FileHandle>* file) {
  return base_.Open(name, OpenMode::kReadOnly, file);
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
