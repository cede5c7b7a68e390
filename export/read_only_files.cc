#include "export/read_only_files.h"

#include "common/error_codes.h"

namespace suite {

int ReadOnlyFiles::Open(const std::string& name, OpenMode, std::unique_ptr<FileHandle>* file) {
  return base_.Open(name, OpenMode::kReadOnly, file);
}

int ReadOnlyFiles::Remove(const std::string&) { return kPathFileAccess; }

int ReadOnlyFiles::ReplaceWhole(const std::string&, const std::string&) { return kPathFileAccess; }

int ReadOnlyFiles::Rename(const std::string&, const std::string&) { return kPathFileAccess; }

int ReadOnlyFiles::OpenTemporary(const std::string&, std::unique_ptr<FileHandle>*, std::string*) {
  return kPathFileAccess;
}

int ReadOnlyFiles::SyncFolder(const std::string&) { return kPathFileAccess; }

}  // namespace suite
