#include "params/initialisers.h"

#include "common/error_codes.h"
#include "params/parameters.h"

namespace suite {
namespace {

// The text of an error number, for the message. A file open, write or sync
// gives only the file errors, whose meanings the error line also uses; a
// file held by another station is the one the operator can do something
// about.
std::string ErrorText(int code) {
  std::string text = ErrorMeaning(code);
  if (code == kPermissionDenied) text += " (file in use)";
  return text + " (error " + std::to_string(code) + ")";
}

// The records are written in one piece at the start of the file, so that
// records of an older, longer file after them stay as they were.
int WriteRecords(FileSystem& files, const char* name, const std::string& bytes,
                 std::string* error) {
  std::unique_ptr<FileHandle> file;
  FileError failure = files.Open(name, OpenMode::kReadWrite, &file);
  if (!failure.failed()) failure = file->WriteAt(0, bytes.data(), bytes.size());
  if (!failure.failed()) failure = file->Sync();
  if (failure.failed()) *error = std::string("cannot write ") + name + ": " + ErrorText(failure.code);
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
