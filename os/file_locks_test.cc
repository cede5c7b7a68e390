#include "os/file_locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/error_codes.h"
#include "os/posix_file_system.h"
#include "tests/support/fakes.h"
#include "tests/support/lock_holder.h"

namespace suite {
namespace {

using testing::LockHolder;
using testing::LockKind;
using testing::TempDir;

struct HeldCase {
  LockKind kind;
  bool held_exclusive;  // the other process's lock
  FileLock asked;       // this program's
  bool conflict;
  bool named;           // the lock tells its process
};

void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << LockKindName(c.kind) << (c.held_exclusive ? " exclusive" : " shared") << " against "
      << (c.asked == FileLock::kExclusive ? "exclusive" : "shared");
}

class HeldByAnotherProcess : public ::testing::TestWithParam<HeldCase> {};

// Each kind of lock another process may hold is met; readers share a file,
// a writer meets every lock and every reader meets a writer's.
TEST_P(HeldByAnotherProcess, AConflictingLockIsCode70NamingItsHolderWhereTheLockTellsIt) {
  const HeldCase& c = GetParam();
  TempDir dir;
  dir.Write("ORDER.QUE", "queue");
  LockHolder holder(dir.File("ORDER.QUE"), c.kind, c.held_exclusive);
  ASSERT_TRUE(holder.held());
  PosixFileSystem files(dir.path());
  std::unique_ptr<FileHandle> file;
  FileError error = files.Open("ORDER.QUE", c.asked == FileLock::kExclusive ? OpenMode::kReadWrite : OpenMode::kReadOnly,
                               c.asked, &file);
  if (!c.conflict) {
    EXPECT_FALSE(error.failed()) << error.code;
    return;
  }
  EXPECT_EQ(error.code, kPermissionDenied);
  EXPECT_EQ(error.file, "ORDER.QUE");
  EXPECT_EQ(error.holder, c.named ? "process " + std::to_string(holder.pid()) + " (lockholder)"
                                  : "another process");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HeldByAnotherProcess,
    ::testing::Values(HeldCase{LockKind::kPosix, true, FileLock::kShared, true, true},
                      HeldCase{LockKind::kPosix, false, FileLock::kExclusive, true, true},
                      HeldCase{LockKind::kPosix, false, FileLock::kShared, false, false},
                      // An OFD lock belongs to no one process: the kernel does not tell one.
                      HeldCase{LockKind::kOfd, true, FileLock::kShared, true, false},
                      HeldCase{LockKind::kOfd, false, FileLock::kExclusive, true, false},
                      HeldCase{LockKind::kOfd, false, FileLock::kShared, false, false},
                      HeldCase{LockKind::kFlock, true, FileLock::kShared, true, true},
                      HeldCase{LockKind::kFlock, false, FileLock::kExclusive, true, true},
                      HeldCase{LockKind::kFlock, false, FileLock::kShared, false, false}),
    [](const ::testing::TestParamInfo<HeldCase>& info) {
      const HeldCase& c = info.param;
      return std::string(LockKindName(c.kind)) + (c.held_exclusive ? "Exclusive" : "Shared") + "Against" +
             (c.asked == FileLock::kExclusive ? "Exclusive" : "Shared");
    });

// Whether another process can take a shared lock of `kind` on path at once.
bool AnotherProcessCanShare(const std::string& path, LockKind kind) {
  pid_t child = ::fork();
  if (child == 0) {
    int fd = ::open(path.c_str(), O_RDONLY);
    struct flock range;
    std::memset(&range, 0, sizeof range);
    range.l_type = F_RDLCK;
    bool taken = kind == LockKind::kFlock ? ::flock(fd, LOCK_SH | LOCK_NB) == 0
                                          : ::fcntl(fd, kind == LockKind::kPosix ? F_SETLK : F_OFD_SETLK, &range) == 0;
    ::_exit(taken ? 0 : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's exclusive lock is met by a process of every kind of lock,
// stays on its handle while other descriptors of the same file come and go
// in the program (a POSIX lock would go with the first of them closed), and
// goes with the handle.
TEST(FileLocks, AnExclusiveLockIsMetByEveryKindAndOutlivesOtherDescriptorsOfTheFile) {
  TempDir dir;
  PosixFileSystem files(dir.path());
  std::unique_ptr<FileHandle> held, other;
  ASSERT_FALSE(files.Open("VTAPLU.VTA", OpenMode::kReadWrite, FileLock::kExclusive, &held).failed());
  ASSERT_FALSE(files.Open("VTAPLU.VTA", OpenMode::kReadWrite, FileLock::kNone, &other).failed());
  other.reset();
  for (LockKind kind : {LockKind::kPosix, LockKind::kOfd, LockKind::kFlock})
    EXPECT_FALSE(AnotherProcessCanShare(dir.File("VTAPLU.VTA"), kind)) << LockKindName(kind);
  held.reset();
  for (LockKind kind : {LockKind::kPosix, LockKind::kOfd, LockKind::kFlock})
    EXPECT_TRUE(AnotherProcessCanShare(dir.File("VTAPLU.VTA"), kind)) << LockKindName(kind);
}

TEST(FileLocks, AMissingFileReadAsEmptyHoldsNoLockAndAFileWithoutLocksOpensAsBefore) {
  TempDir dir;
  PosixFileSystem files(dir.path());
  std::unique_ptr<FileHandle> file;
  EXPECT_FALSE(files.Open("ART.ALM", OpenMode::kReadOnly, FileLock::kShared, &file).failed());
  EXPECT_FALSE(dir.Exists("ART.ALM"));
  dir.Write("ART.ALM", "x");
  std::unique_ptr<FileHandle> a, b;
  EXPECT_FALSE(files.Open("ART.ALM", OpenMode::kReadOnly, FileLock::kShared, &a).failed());
  EXPECT_FALSE(files.Open("ART.ALM", OpenMode::kReadOnly, FileLock::kShared, &b).failed());
}

}  // namespace
}  // namespace suite
