#include "os/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dos/dos_path.h"

namespace suite {
namespace {

constexpr const char kTemporaryMark[] = ".tarvo-tmp-";
constexpr size_t kRandomPart = 6;  // the XXXXXX of mkostemp

bool SameFile(int fd, const std::string& path) {
  struct stat by_fd, by_path;
  return ::fstat(fd, &by_fd) == 0 && ::lstat(path.c_str(), &by_path) == 0 &&
         by_fd.st_dev == by_path.st_dev && by_fd.st_ino == by_path.st_ino;
}

mode_t CreationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// One replacement of a target: a locked temporary file beside it, renamed
// over it by Commit(); dropped without a commit, the temporary file goes.
class Replacement {
 public:
  explicit Replacement(std::string path) : path_(std::move(path)) {}
  ~Replacement() {
    if (fd_ < 0) return;
    ::unlink(temp_.c_str());
    ::close(fd_);
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  int Begin(bool keep_mode_of_old) { return CreateTemporary(path_, keep_mode_of_old, &fd_, &temp_); }

  int Append(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd_, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      done += static_cast<size_t>(n);
    }
    return 0;
  }

  // The lock is held through the rename, so no cleaner takes the file first.
  int Commit() {
    if (::fsync(fd_) != 0) return errno;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return errno;
    ::close(fd_);
    fd_ = -1;
    return SyncFolderOf(path_);
  }

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace

std::string TemporaryPrefix(const std::string& path) { return path + kTemporaryMark; }

void RemoveStaleTemporaries(const std::string& path) {
  std::string folder = FolderOf(path);
  std::string prefix = BaseName(TemporaryPrefix(path));
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* d = ::readdir(dir)) {
    std::string name = d->d_name;
    if (name.size() != prefix.size() + kRandomPart || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    std::string candidate = folder + "/" + name;
    // Never waiting: a named pipe under such a name opens at once too.
    int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A writer that is alive holds its lock; a crashed one holds nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, candidate)) ::unlink(candidate.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

int WriteFileAtomically(const std::string& path, const std::string& bytes, bool keep_mode_of_old) {
  Replacement replacement(path);
  int err = replacement.Begin(keep_mode_of_old);
  if (err == 0) err = replacement.Append(bytes.data(), bytes.size());
  if (err == 0) err = replacement.Commit();
  return err;
}

int CreateTemporary(const std::string& path, bool keep_mode_of_old, int* fd, std::string* name) {
  *fd = -1;
  RemoveStaleTemporaries(path);
  // A cleaner elsewhere may take a file between its creation and the lock:
  // then the name is no longer this file's, and another is made.
  for (int tries = 0; tries < 10 && *fd < 0; ++tries) {
    *name = TemporaryPrefix(path) + std::string(kRandomPart, 'X');
    int made = ::mkostemp(name->data(), O_CLOEXEC);
    if (made < 0) return errno;
    if (::flock(made, LOCK_EX) == 0 && SameFile(made, *name)) {
      *fd = made;
    } else {
      ::close(made);
    }
  }
  if (*fd < 0) return EAGAIN;
  mode_t mode = CreationMode();
  struct stat old;
  if (keep_mode_of_old && ::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  ::fchmod(*fd, mode);
  return 0;
}

int SyncFolderOf(const std::string& path) {
  int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno;
  int err = ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
  ::close(folder);
  return err;
}

}  // namespace suite
