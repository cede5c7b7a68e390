#include "params/initialisers.h"

#include "common/error_codes.h"
#include "params/parameters.h"

namespace suite {
namespace {

// The records are written in one piece at the start of the file, so that
// records of an older, longer file after them stay as they were.
int WriteRecords(FileSystem& files, const char* name, const std::string& bytes,
                 std::string* error) {
  std::unique_ptr<FileHandle> file;
  FileError failure = files.Open(name, OpenMode::kReadWrite, FileLock::kNone, &file);
  if (!failure.failed()) failure = file->WriteAt(0, bytes.data(), bytes.size());
  if (!failure.failed()) failure = file->Sync();
  if (failure.failed()) *error = std::string("cannot write ") + name + ": " + ErrorText(failure.code);
  return failure.code;
}

}  // namespace

std::string ErrorText(int code) {
  const char* text = "error";
  switch (code) {
    case kFileNotFound: text = "file not found"; break;
    case kDeviceIoError: text = "device I/O error"; break;
    case kDiskFull: text = "disk full"; break;
    case kBadFileName: text = "bad file name"; break;
    case kTooManyFiles: text = "too many files"; break;
    case kPermissionDenied: text = "permission denied (file in use)"; break;
    case kPathFileAccess: text = "path/file access error"; break;
    case kPathNotFound: text = "path not found"; break;
    default: break;
  }
  return std::string(text) + " (error " + std::to_string(code) + ")";
}

int WriteAuditDefaults(FileSystem& files, std::string* error) {
  return WriteRecords(files, kAuditParameterFile, DefaultAuditRecord(), error);
}

int WriteGroupDefaults(FileSystem& files, std::string* error) {
  return WriteRecords(files, kGroupParameterFile, DefaultGroupRecord1() + DefaultGroupRecord2(),
                      error);
}

}  // namespace suite
