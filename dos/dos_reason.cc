#include "dos/dos_reason.h"

#include <cerrno>

#include "common/error_codes.h"

namespace suite {

const char* const kInvalidDrive = "Invalid drive letter";

std::string DosReason(const FileError& error, FileStep step) {
  // The file system refused what stands there (a named pipe, a link out of
  // the working folder): that reason, with the name, says more than DOS's.
  if (!error.reason.empty()) {
    size_t slash = error.file.find_last_of("/\\");
    return (slash == std::string::npos ? error.file : error.file.substr(slash + 1)) + " " + error.reason;
  }
  const char* plain = step == FileStep::kReading ? "Read error" : "Write error";
  const char* missing = step == FileStep::kReading ? "File not found" : "Path not found";
  switch (error.system_error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "Access denied";
    case ENOSPC:
    case EDQUOT:
      return "Insufficient disk space";
    case ENOENT:
    case ENOTDIR:
      return missing;
    case 0:
      break;
    default:
      return plain;
  }
  // No errno behind it (a refusal of the file system): its number says.
  switch (error.code) {
    case kPathFileAccess:
      return "Access denied";
    case kDiskFull:
      return "Insufficient disk space";
    case kFileNotFound:
    case kPathNotFound:
      return missing;
    default:
      return plain;
  }
}

}  // namespace suite
