/*
 * Sorts errno values into the suite's error numbers and puts those numbers into words for the log.
 * The number chosen here decides what HandleError does next: 70 waits and returns for another try,
 * 24, 25 and 27 ask the operator while keys can still come, and the rest end the program.
 */
#include "common/error_codes.h"

#include <cerrno>

namespace suite {

// The texts are string literals, so nobody frees them. kOk has no case and reads "unknown error".
const char* ErrorMeaning(int code) {
  switch (code) {
    case kOverflow: return "overflow";
    case kDeviceTimeout: return "device timeout";
    case kDeviceFault: return "device fault";
    case kOutOfPaper: return "out of paper";
    case kFileNotFound: return "file not found";
    case kDeviceIoError: return "device I/O error";
    case kDiskFull: return "disk full";
    case kInputPastEnd: return "input past end of file";
    case kBadFileName: return "bad file name";
    case kTooManyFiles: return "too many files";
    case kPermissionDenied: return "permission denied";
    case kPathFileAccess: return "path/file access error";
    case kPathNotFound: return "path not found";
    default: return "unknown error";
  }
}

int FileErrorFromErrno(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    // A used-up quota or a file over its size limit also counts as 61, even if the disk has room.
    case EFBIG: return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    // A file that another process holds: worth trying again.
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return kPermissionDenied;
    // A file this user may never open.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP: return kPathFileAccess;
    default: return kDeviceIoError;
  }
}

// The same errno can differ from the file table: ENOSPC is 27 here but 61 there, EAGAIN 24 but 70.
int PrinterErrorFromErrno(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOSPC: return kOutOfPaper;  // how the Linux printer drivers say it
    case ETIMEDOUT:
    case EAGAIN:
    case EBUSY: return kDeviceTimeout;
    default: return kDeviceFault;
  }
}

}  // namespace suite
