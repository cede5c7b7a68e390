// The classic run-time error numbers the suite reports and the handler acts on.
#pragma once

namespace suite {

enum ErrorCode : int {
  kOk = 0,
  kOverflow = 6,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,  // a file held by another station: retried
  kPathFileAccess = 75,
  kPathNotFound = 76,
};

// What an error number means, in a few words: "path/file access error".
const char* ErrorMeaning(int code);

// Error number of a failed file operation, from errno.
int FileErrorFromErrno(int err);
// Error number of a failed printer write, from errno.
int PrinterErrorFromErrno(int err);

}  // namespace suite
