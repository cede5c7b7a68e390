#include "params/initialisers.h"

#include <memory>

#include "common/error_codes.h"
#include "params/parameters.h"

namespace suite {
namespace {

// The text of a failure, for the message. A file open, write or sync gives
// only the file errors, whose meanings the error line also uses; a file
// held by another station is the one the operator can do something about;
// a file the file system refused (a named pipe, a link out of the folder)
// is told for what it is.
std::string ErrorText(const FileError& failure) {
  std::string text = failure.reason.empty() ? ErrorMeaning(failure.code) : failure.reason;
  if (failure.code == kPermissionDenied) text += " (file in use)";
  return text + " (error " + std::to_string(failure.code) + ")";
}

// The bytes the file holds now: none when it is missing. A file that is
// there must be one this user may write.
FileError ReadOldRecords(FileSystem& files, const char* name, std::string* bytes) {
  bytes->clear();
  FileFacts facts;
  FileError failure = files.Inspect(name, &facts);
  if (failure.failed()) return failure;
  // A missing file is not made before its replacement is whole.
  OpenMode mode = facts.kind == FileFacts::kMissing ? OpenMode::kReadOnly : OpenMode::kReadWrite;
  std::unique_ptr<FileHandle> file;
  uint64_t size = 0;
  failure = files.Open(name, mode, FileLock::kNone, &file);
  if (!failure.failed()) failure = file->Size(&size);
  if (failure.failed()) return failure;
  bytes->assign(size, '\0');
  size_t got = 0;
  failure = file->ReadAt(0, bytes->data(), bytes->size(), &got);
  bytes->resize(got);
  return failure;
}

// The records take the place of the first ones of the file, so that records
// of an older, longer file after them stay as they were. The file is
// replaced whole: a power cut leaves the old parameters or the new ones, and
// the new ones for good once the program has ended.
int WriteRecords(FileSystem& files, const char* name, const std::string& bytes,
                 std::string* error) {
  std::string whole;
  FileError failure = ReadOldRecords(files, name, &whole);
  if (!failure.failed()) {
    if (whole.size() < bytes.size()) whole.resize(bytes.size());
    whole.replace(0, bytes.size(), bytes);
    failure = files.ReplaceWhole(name, whole);
  }
  if (failure.failed()) *error = std::string("cannot write ") + name + ": " + ErrorText(failure);
  return failure.code;
}

}  // namespace

int WriteAuditDefaults(FileSystem& files, std::string* error) {
  return WriteRecords(files, kAuditParameterFile, DefaultAuditRecord(), error);
}

int WriteGroupDefaults(FileSystem& files, std::string* error) {
  return WriteRecords(files, kGroupParameterFile, DefaultGroupRecord1() + DefaultGroupRecord2(),
                      error);
}

}  // namespace suite
