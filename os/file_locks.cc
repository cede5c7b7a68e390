#include "os/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/error_codes.h"

namespace suite {
namespace {

// The whole file, from its first byte to past any end it may grow to.
struct flock WholeFile(FileLock lock) {
  struct flock range;
  std::memset(&range, 0, sizeof range);  // an OFD request must carry pid 0
  range.l_type = lock == FileLock::kExclusive ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  return range;
}

// 0, or the errno of the attempt; a signal does not count as an answer.
int TakeOfdLock(int fd, FileLock lock) {
  struct flock range = WholeFile(lock);
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int TakeFlock(int fd, FileLock lock) {
  int how = (lock == FileLock::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  for (;;) {
    if (::flock(fd, how) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// How a lock attempt is refused when another holds the file; a share
// reports its sharing violation the same way.
bool HeldByAnother(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EACCES; }

// The first line of a small /proc file, without its line end.
std::string FirstLine(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "re");
  if (f == nullptr) return "";
  char line[256] = {0};
  bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!got) return "";
  std::string text = line;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string Process(pid_t pid) {
  std::string name = FirstLine("/proc/" + std::to_string(pid) + "/comm");
  std::string text = "process " + std::to_string(pid);
  return name.empty() ? text : text + " (" + name + ")";
}

// The process of a POSIX lock that conflicts with `lock`; 0 when there is
// none or when the lock is an open-file-description lock, which the kernel
// reports with pid -1.
pid_t PosixLockHolder(int fd, FileLock lock) {
  struct flock range = WholeFile(lock);
  if (::fcntl(fd, F_OFD_GETLK, &range) != 0 || range.l_type == F_UNLCK) return 0;
  return range.l_pid > 0 ? range.l_pid : 0;
}

// The process of a flock on fd's file that conflicts with `lock`, in one
// reading of /proc/locks: "2: FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0 EOF",
// the file as major:minor:inode of its device. Waiters ("2: -> FLOCK ...")
// hold nothing. 0 when none is listed.
pid_t FlockHolderListed(const struct stat& st, FileLock lock) {
  std::FILE* f = std::fopen("/proc/locks", "re");
  if (f == nullptr) return 0;
  pid_t found = 0;
  char line[512];
  while (found == 0 && std::fgets(line, sizeof line, f) != nullptr) {
    char kind[16], mode[16];
    int pid = 0;
    unsigned major_number = 0, minor_number = 0;
    unsigned long inode = 0;
    if (std::sscanf(line, "%*d: %15s %*s %15s %d %x:%x:%lu", kind, mode, &pid, &major_number,
                    &minor_number, &inode) != 6)
      continue;
    if (std::strcmp(kind, "FLOCK") != 0 || pid <= 0) continue;
    if (major_number != major(st.st_dev) || minor_number != minor(st.st_dev) || inode != st.st_ino) continue;
    if (lock == FileLock::kExclusive || std::strcmp(mode, "WRITE") == 0) found = pid;
  }
  std::fclose(f);
  return found;
}

// The kernel lists the locks a page at a time and counts its place in the
// list by position: a lock of another file let go between two pages moves
// the rest up, and one of them goes unlisted. The list is read again before
// the holder is taken for one that names no process.
pid_t FlockHolder(int fd, FileLock lock) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;
  constexpr int kReadings = 4;
  for (int reading = 0; reading < kReadings; ++reading)
    if (pid_t pid = FlockHolderListed(st, lock)) return pid;
  return 0;
}

}  // namespace

FileError TakeFileLock(int fd, FileLock lock, const std::string& name) {
  if (lock == FileLock::kNone) return {};
  int err = TakeOfdLock(fd, lock);
  // An exclusive lock asked for on a file opened for reading only.
  if (err == EBADF) return FileError{kPathFileAccess, err, name};
  // Taken, or not kept by this file system, which may still keep flocks.
  if (!HeldByAnother(err)) err = TakeFlock(fd, lock);
  if (!HeldByAnother(err)) return {};
  return FileError{kPermissionDenied, err, name, LockHolder(fd, lock)};
}

std::string LockHolder(int fd, FileLock lock) {
  if (pid_t pid = PosixLockHolder(fd, lock)) return Process(pid);
  if (pid_t pid = FlockHolder(fd, lock)) return Process(pid);
  return "another process";
}

}  // namespace suite
