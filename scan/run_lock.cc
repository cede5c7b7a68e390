/*
 * Opens the run's lock file for exclusive use, trying again whenever the error handler returns,
 * and hands the open handle to the caller.
 */
#include "scan/run_lock.h"

#include "common/error_handler.h"

namespace suite {

const char* const kRunLockFile = "VTAPLU.VTA";

std::unique_ptr<FileHandle> HoldFolderForRun(Session& s, int location) {
  std::unique_ptr<FileHandle> held;
  for (;;) {
    FileError error = s.env.files->Open(kRunLockFile, OpenMode::kReadWrite, FileLock::kExclusive, &held);
    if (!error.failed()) return held;
    HandleFileError(s, error, "opening", location);
  }
}

}  // namespace suite
