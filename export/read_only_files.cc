#include "export/read_only_files.h"

#include "common/error_codes.h"

namespace suite {
namespace {

class EmptyFile : public FileHandle {
 public:
  int ReadAt(uint64_t, char*, size_t, size_t* got) override {
    *got = 0;
    return kOk;
  }
  int WriteAt(uint64_t, const char*, size_t) override { return kPathFileAccess; }
  int Size(uint64_t* size) override {
    *size = 0;
    return kOk;
  }
  int Sync() override { return kOk; }
};

}  // namespace

int ReadOnlyFiles::Open(const std::string& name, OpenMode, std::unique_ptr<FileHandle>* file) {
  if (!base_.Exists(name)) {
    *file = std::make_unique<EmptyFile>();
    return kOk;
  }
  return base_.Open(name, OpenMode::kReadOnly, file);
}

int ReadOnlyFiles::Remove(const std::string&) { return kPathFileAccess; }

int ReadOnlyFiles::ReplaceWhole(const std::string&, const std::string&) { return kPathFileAccess; }

}  // namespace suite
