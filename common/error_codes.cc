#include "common/error_codes.h"

#include <cerrno>

namespace suite {

int FileErrorFromErrno(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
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
