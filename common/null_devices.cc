#include "common/null_devices.h"

#include "common/error_codes.h"

namespace suite {

int NoPrinter::Write(const char*, size_t, size_t* written) {
  *written = 0;
  return kDeviceFault;
}

FileError NoFiles::Open(const std::string& name, OpenMode, FileLock, std::unique_ptr<FileHandle>*) {
  return FileError{kPathFileAccess, 0, name};
}

FileError NoFiles::Remove(const std::string& name) { return FileError{kPathFileAccess, 0, name}; }

FileError NoFiles::ReplaceWhole(const std::string& name, const std::string&) {
  return FileError{kPathFileAccess, 0, name};
}

FileError NoFiles::Inspect(const std::string& name, FileFacts* facts) {
  *facts = FileFacts{};
  return FileError{kPathFileAccess, 0, name};
}

FileError NoFiles::List(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  return FileError{kPathFileAccess, 0, folder};
}

FileError NoFiles::Rename(const std::string& from, const std::string&) {
  return FileError{kPathFileAccess, 0, from};
}

FileError NoFiles::OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>*, std::string*) {
  return FileError{kPathFileAccess, 0, target};
}

FileError NoFiles::SyncFolder(const std::string& name) { return FileError{kPathFileAccess, 0, name}; }

FileError NoFiles::RealPath(const std::string& name, std::string* path) {
  path->clear();
  return FileError{kPathFileAccess, 0, name};
}

}  // namespace suite
