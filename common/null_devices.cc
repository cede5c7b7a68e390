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

}  // namespace suite
