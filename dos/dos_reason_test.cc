/*
 * Checks the words DosReason picks for pairs of error number and errno, in one table that covers
 * reading and writing. The rows hold it to an order: a nonzero errno decides, and the error number
 * counts only when the errno is 0.
 */
#include "dos/dos_reason.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/error_codes.h"

namespace suite {
namespace {

TEST(DosReason, ThePermissionAndTheFullDiskOnlyWhenTheSystemSaysSo) {
  struct Case { int code, system_error; FileStep step; const char* reason; };
  // Some rows set the two against each other: kDiskFull with EFBIG must give "Write error", since
  // the errno outranks the number.
  const Case cases[] = {
      {kPathFileAccess, EACCES, FileStep::kWriting, "Access denied"},
      {kPathFileAccess, EPERM, FileStep::kWriting, "Access denied"},
      {kPathFileAccess, EROFS, FileStep::kWriting, "Access denied"},
      {kPathFileAccess, EACCES, FileStep::kReading, "Access denied"},
      {kDiskFull, ENOSPC, FileStep::kWriting, "Insufficient disk space"},
      {kDiskFull, EDQUOT, FileStep::kWriting, "Insufficient disk space"},
      {kDiskFull, EFBIG, FileStep::kWriting, "Write error"},  // too large a file is no full disk
      {kDeviceIoError, EIO, FileStep::kWriting, "Write error"},
      {kDeviceIoError, EIO, FileStep::kReading, "Read error"},
      {kPermissionDenied, EBUSY, FileStep::kReading, "Read error"},
      {kPathFileAccess, EISDIR, FileStep::kWriting, "Write error"},
      {kFileNotFound, ENOENT, FileStep::kReading, "File not found"},
      {kPathNotFound, ENOTDIR, FileStep::kWriting, "Path not found"},
      // Without an errno (a refusal, a failure on cue) the number says.
      {kPathFileAccess, 0, FileStep::kWriting, "Access denied"},
      {kDiskFull, 0, FileStep::kWriting, "Insufficient disk space"},
      {kDeviceIoError, 0, FileStep::kReading, "Read error"},
  };
  // The reason field stays empty here, as a filled one would be returned with the file name before
  // either number is looked at.
  for (const Case& c : cases)
    EXPECT_EQ(DosReason(FileError{c.code, c.system_error, "X"}, c.step), c.reason) << c.code << " " << c.system_error;
}

}  // namespace
}  // namespace suite
