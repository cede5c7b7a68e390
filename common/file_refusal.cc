/*
 * Words each refusal as plain text first, then wraps that text in an error value whose errno is 0,
 * so the reason alone explains the failure.
 */
#include "common/file_refusal.h"

#include "common/error_codes.h"

namespace suite {

std::string NotAFileReason(FileFacts::Kind kind) {
  switch (kind) {
    case FileFacts::kNamedPipe: return "is a named pipe, not a file";
    case FileFacts::kSocket: return "is a socket, not a file";
    case FileFacts::kDevice: return "is a device, not a file";
    default: return "";
  }
}

std::string OutsideLinkReason(const std::string& target) {
  return "is a link to " + target + ", outside the working folder";
}

// The kind is not checked here: a regular file would still give an error that counts as failed,
// with an empty reason.
FileError NotAFile(FileFacts::Kind kind, const std::string& name) {
  FileError error{kPathFileAccess, 0, name};
  error.reason = NotAFileReason(kind);
  return error;
}

FileError OutsideLink(const std::string& target, const std::string& name) {
  // Filled by position, so this relies on FileError declaring code, system_error and file first,
  // in that order.
  FileError error{kPathFileAccess, 0, name};
  error.reason = OutsideLinkReason(target);
  return error;
}

}  // namespace suite
