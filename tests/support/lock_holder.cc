/*
 * Forks a child that takes the lock while the parent waits on a pipe for one byte: 'y' once the
 * lock is held, 'n' when the open or the lock failed. The constructor returns only after that
 * answer, so a test can try the file at once. The lock lives as long as the child, which Release
 * kills and reaps.
 */
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace suite::testing {
namespace {

bool Lock(int fd, LockKind kind, bool exclusive) {
  if (kind == LockKind::kFlock) return ::flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0;
  // A zeroed range starts at byte 0 with length 0, which means the whole file however far it
  // grows; an OFD lock also needs its l_pid zero.
  struct flock range;
  std::memset(&range, 0, sizeof range);
  range.l_type = exclusive ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  return ::fcntl(fd, kind == LockKind::kPosix ? F_SETLKW : F_OFD_SETLKW, &range) == 0;
}

// The child: takes the lock, says so on `ready` and holds it until it is ended.
[[noreturn]] void Hold(const std::string& path, LockKind kind, bool exclusive, int ready) {
  ::prctl(PR_SET_NAME, "lockholder");
  int fd = ::open(path.c_str(), exclusive ? O_RDWR : O_RDONLY);
  char answer = fd >= 0 && Lock(fd, kind, exclusive) ? 'y' : 'n';
  if (::write(ready, &answer, 1) != 1 || answer != 'y') ::_exit(1);
  ::close(ready);
  for (;;) ::pause();
}

}  // namespace

const char* LockKindName(LockKind kind) {
  switch (kind) {
    case LockKind::kPosix: return "POSIX";
    case LockKind::kOfd: return "OFD";
    case LockKind::kFlock: return "flock";
  }
  return "";
}

LockHolder::LockHolder(const std::string& path, LockKind kind, bool exclusive) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    Hold(path, kind, exclusive, ready[1]);
  }
  ::close(ready[1]);
  // With the parent's write end closed, a child that dies without answering gives end of file here
  // instead of an endless wait.
  char answer = 'n';
  held_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
  ::close(ready[0]);
}

void LockHolder::Release() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // Reaping waits until the child is really gone, so its lock is too when Release returns.
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace suite::testing
