#include "os/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/error_codes.h"
#include "common/file_refusal.h"
#include "dos/dos_path.h"
#include "os/file_locks.h"

namespace suite {
namespace {

// The failure of a system call on the file `name`: its error number and
// the errno behind it.
FileError Failure(int err, const std::string& name) { return FileError{FileErrorFromErrno(err), err, name}; }

class PosixFile : public FileHandle {
 public:
  PosixFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~PosixFile() override { ::close(fd_); }

  FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) override {
    *got = 0;
    while (*got < size) {
      ssize_t n = ::pread(fd_, data + *got, size - *got, static_cast<off_t>(offset + *got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failure(errno, name_);
      if (n == 0) break;  // end of file: the caller fills the rest with zeros
      *got += static_cast<size_t>(n);
    }
    return {};
  }

  FileError WriteAt(uint64_t offset, const char* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failure(errno, name_);
      done += static_cast<size_t>(n);
    }
    return {};
  }

  FileError Size(uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return Failure(errno, name_);
    *size = static_cast<uint64_t>(st.st_size);
    return {};
  }

  FileError Sync() override { return ::fsync(fd_) == 0 ? FileError{} : Failure(errno, name_); }

 private:
  int fd_;
  std::string name_;  // as it was opened, for the messages
};

// A missing file opened for reading only: it reads as having no bytes.
class EmptyFile : public FileHandle {
 public:
  explicit EmptyFile(std::string name) : name_(std::move(name)) {}
  FileError ReadAt(uint64_t, char*, size_t, size_t* got) override {
    *got = 0;
    return {};
  }
  FileError WriteAt(uint64_t, const char*, size_t) override { return FileError{kPathFileAccess, 0, name_}; }
  FileError Size(uint64_t* size) override {
    *size = 0;
    return {};
  }
  FileError Sync() override { return {}; }

 private:
  std::string name_;
};

// The errors that say a file is not there.
bool IsMissing(int err) { return err == ENOENT || err == ENOTDIR; }

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string MatchInFolder(const std::string& folder, const std::string& entry) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return entry;
  std::string found = entry;
  while (dirent* d = ::readdir(dir)) {
    if (::strcasecmp(d->d_name, entry.c_str()) == 0) {
      found = d->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Opening never waits: a named pipe in a file's place opens at once too,
// to be refused once fstat tells what was opened (CheckOpened).
int OpenWithoutWaiting(const std::string& path, int flags, mode_t creation = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, creation);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

FileFacts::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileFacts::kRegular;
  if (S_ISDIR(mode)) return FileFacts::kFolder;
  if (S_ISFIFO(mode)) return FileFacts::kNamedPipe;
  if (S_ISSOCK(mode)) return FileFacts::kSocket;
  return FileFacts::kDevice;
}

// A station may name /dev/null for a file it has not got.
bool IsNullDevice(const struct stat& st) { return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3); }

// What may stand in a file's place: a regular file; a folder, which the
// calls on it refuse as they always did; /dev/null for a file only read,
// which reads as empty. A named pipe, a socket or a device would make a
// read or a write wait for good, or do what its driver does.
bool MayBeOpened(const struct stat& st, OpenMode mode) {
  FileFacts::Kind kind = KindOf(st.st_mode);
  return kind == FileFacts::kRegular || kind == FileFacts::kFolder ||
         (mode == OpenMode::kReadOnly && IsNullDevice(st));
}

// Past this many links in a row a name leads nowhere, as for the kernel.
constexpr int kMostLinks = 40;

// Where a link leads, every link after it followed.
struct LinkEnd {
  std::string target;  // the link's own target, as it is written
  std::string path;    // the real path a write through it reaches: of the
                       // file, or of the file it would create; "" when it
                       // reaches none (a loop, a missing folder)
  int hops = 0;
};

std::string RealPathOf(const std::string& path) {
  char real[PATH_MAX];
  return ::realpath(path.c_str(), real) != nullptr ? std::string(real) : "";
}

LinkEnd FollowLink(const std::string& link) {
  LinkEnd end;
  std::string current = link;
  while (end.hops < kMostLinks) {
    char text[PATH_MAX];
    ssize_t n = ::readlink(current.c_str(), text, sizeof text);
    if (n <= 0 || static_cast<size_t>(n) == sizeof text) return end;
    std::string target(text, static_cast<size_t>(n));
    if (end.hops++ == 0) end.target = target;
    current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    struct stat st;
    if (::lstat(current.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) continue;
      end.path = RealPathOf(current);
      return end;
    }
    bool missing = errno == ENOENT;
    std::string base = BaseName(current), folder = RealPathOf(FolderOf(current));
    if (missing && !folder.empty() && !base.empty() && base != "." && base != "..")
      end.path = (folder == "/" ? "" : folder) + "/" + base;
    return end;
  }
  return end;
}

// True when path (a real path) lies below the folder.
bool LiesInside(const std::string& path, const std::string& folder) {
  std::string top = RealPathOf(folder);
  if (path.empty() || top.empty()) return false;
  if (top == "/") return true;
  return path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/';
}

FileError LinkOutside(const LinkEnd& end, const std::string& name) {
  if (end.path.empty()) {
    FileError error{kPathFileAccess, 0, name};
    error.reason = "is a link to " + end.target + ", which leads nowhere";
    return error;
  }
  // A chain of links is named by its first link and its end.
  return OutsideLink(end.hops > 1 ? end.target + ", which leads to " + end.path : end.target, name);
}

// A write to path, which the program calls name: when path is a link, it
// must lead below folder, and *target is then the real path it leads to,
// to be opened without following links, so that a link put in its place
// meanwhile is not followed either. Otherwise *target is path.
FileError CheckLinkForWriting(const std::string& path, const std::string& folder, const std::string& name,
                              std::string* target) {
  *target = path;
  struct stat entry;
  if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return {};
  LinkEnd end = FollowLink(path);
  if (!LiesInside(end.path, folder)) return LinkOutside(end, name);
  *target = end.path;
  return {};
}

// A file about to be replaced whole or renamed over: what stands in its
// place is a file, and a link in its place does not lead out of the
// folder. The replacement takes the place of the link itself.
FileError CheckReplaced(const std::string& path, const std::string& folder, const std::string& name) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !MayBeOpened(st, OpenMode::kReadWrite))
    return NotAFile(KindOf(st.st_mode), name);
  std::string target;
  return CheckLinkForWriting(path, folder, name, &target);
}

// The failure to open path: a named pipe without a reader, a socket, a
// device without its hardware are refused for what they are.
FileError OpenFailure(int err, const std::string& path, const std::string& name) {
  struct stat st;
  if (err != ENOENT && ::stat(path.c_str(), &st) == 0 && !MayBeOpened(st, OpenMode::kReadWrite))
    return NotAFile(KindOf(st.st_mode), name);
  return Failure(err, name);
}

// Opens path for writing (flags hold O_CREAT), never through a link out of
// folder.
FileError OpenForWriting(const std::string& path, int flags, const std::string& folder, const std::string& name,
                         int* fd) {
  for (int looks = 0; looks < kMostLinks; ++looks) {
    std::string target;
    if (FileError refused = CheckLinkForWriting(path, folder, name, &target); refused.failed()) return refused;
    *fd = OpenWithoutWaiting(target, flags | O_NOFOLLOW, 0666);
    if (*fd >= 0) return {};
    // ELOOP: a link took the file's place after the look; looked at again.
    if (errno != ELOOP) return OpenFailure(errno, target, name);
  }
  return Failure(ELOOP, name);
}

// What was opened is a file: it is read and written in the ordinary,
// waiting way from now on. Anything else is closed and refused.
FileError CheckOpened(int* fd, OpenMode mode, const std::string& name) {
  struct stat st;
  FileError error;
  if (::fstat(*fd, &st) != 0) {
    error = Failure(errno, name);
  } else if (!MayBeOpened(st, mode)) {
    error = NotAFile(KindOf(st.st_mode), name);
  } else {
    ::fcntl(*fd, F_SETFL, ::fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
    return {};
  }
  ::close(*fd);
  *fd = -1;
  return error;
}

// Opens what path names for mode; *fd stays -1 for a missing file opened
// for reading only. What stands in a file's place is looked at before it
// is opened, so that no device is opened at all, and once more after.
FileError OpenDescriptor(const std::string& path, OpenMode mode, const std::string& folder,
                         const std::string& name, int* fd) {
  *fd = -1;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !MayBeOpened(st, mode)) return NotAFile(KindOf(st.st_mode), name);
  if (mode == OpenMode::kReadWrite) {
    if (FileError error = OpenForWriting(path, O_RDWR | O_CREAT, folder, name, fd); error.failed()) return error;
  } else {
    *fd = OpenWithoutWaiting(path, O_RDONLY);
    if (*fd < 0 && errno == ENOENT) {
      if (mode == OpenMode::kReadOnly) return {};
      // Only the creation writes: an existing file is read wherever it lies.
      int created = -1;
      if (FileError error = OpenForWriting(path, O_WRONLY | O_CREAT, folder, name, &created); error.failed())
        return error;
      ::close(created);
      *fd = OpenWithoutWaiting(path, O_RDONLY);
    }
    if (*fd < 0) return OpenFailure(errno, path, name);
  }
  return CheckOpened(fd, mode, name);
}

// True while path still names the file open as fd.
bool NamesFile(const std::string& path, int fd) {
  struct stat by_path, by_fd;
  return ::stat(path.c_str(), &by_path) == 0 && ::fstat(fd, &by_fd) == 0 &&
         by_path.st_dev == by_fd.st_dev && by_path.st_ino == by_fd.st_ino;
}

// A file replaced by a rename between its opening and its lock keeps a lock
// on a file nobody opens any more: the name is opened again, a few times.
constexpr int kReopensAfterReplacement = 16;

}  // namespace

std::string MatchPathCase(const std::string& path) {
  if (path.empty() || PathExists(path)) return path;
  std::string result = path[0] == '/' ? "/" : "";
  size_t i = path[0] == '/' ? 1 : 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(i, slash - i);
    if (!part.empty()) {
      std::string candidate = result + part;
      if (!PathExists(candidate) && part != "." && part != "..")
        candidate = result + MatchInFolder(result, part);
      result = candidate;
      if (slash < path.size()) result += "/";
    }
    i = slash + 1;
  }
  return result;
}

PosixFileSystem::PosixFileSystem(std::string working_directory, DriveRoots roots)
    : working_directory_(std::move(working_directory)), roots_(std::move(roots)) {}

PosixFileSystem PosixFileSystem::LinuxPaths(std::string working_directory) {
  PosixFileSystem files(std::move(working_directory));
  files.dos_names_ = false;
  return files;
}

PosixFileSystem PosixFileSystem::ExactPaths() {
  PosixFileSystem files = LinuxPaths();
  files.match_case_ = false;
  return files;
}

std::string PosixFileSystem::Resolve(const std::string& name) const {
  if (!dos_names_) return match_case_ ? MatchPathCase(name) : name;
  auto path = DosToLinuxPath(name, roots_);
  if (!path) return "";
  std::string full = (*path)[0] == '/' ? *path : working_directory_ + "/" + *path;
  return MatchPathCase(full);
}

FileError PosixFileSystem::Open(const std::string& name, OpenMode mode, FileLock lock,
                                std::unique_ptr<FileHandle>* file) {
  std::string path = Resolve(name);
  if (path.empty()) return FileError{kBadFileName, 0, name};
  for (int reopened = 0;; ++reopened) {
    int fd = -1;
    if (FileError error = OpenDescriptor(path, mode, working_directory_, name, &fd); error.failed()) return error;
    if (fd < 0) {
      *file = std::make_unique<EmptyFile>(name);
      return {};
    }
    FileError locked = TakeFileLock(fd, lock, name);
    if (locked.failed()) {
      ::close(fd);
      return locked;
    }
    if (lock == FileLock::kNone || reopened == kReopensAfterReplacement || NamesFile(path, fd)) {
      *file = std::make_unique<PosixFile>(fd, name);
      return {};
    }
    ::close(fd);
  }
}

FileError PosixFileSystem::Remove(const std::string& name) {
  std::string path = Resolve(name);
  if (path.empty()) return FileError{kBadFileName, 0, name};
  if (::unlink(path.c_str()) != 0) return Failure(errno, name);
  return {};
}

bool PosixFileSystem::Exists(const std::string& name) {
  std::string path = Resolve(name);
  return !path.empty() && PathExists(path);
}

FileError PosixFileSystem::ReplaceWhole(const std::string& name, const std::string& bytes) {
  std::string path = Resolve(name);
  if (path.empty()) return FileError{kBadFileName, 0, name};
  if (FileError refused = CheckReplaced(path, working_directory_, name); refused.failed()) return refused;
  int err = WriteFileAtomically(path, bytes);
  return err == 0 ? FileError{} : Failure(err, name);
}

FileError PosixFileSystem::Inspect(const std::string& name, FileFacts* facts) {
  *facts = FileFacts();
  std::string path = Resolve(name);
  if (path.empty()) return {};
  struct stat st;
  struct stat entry;
  if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
    LinkEnd end = FollowLink(path);
    if (!LiesInside(end.path, working_directory_)) facts->outside_link = end.target;
  }
  if (::stat(path.c_str(), &st) != 0) return IsMissing(errno) ? FileError{} : Failure(errno, name);
  facts->kind = KindOf(st.st_mode);
  facts->executable = facts->kind == FileFacts::kRegular && ::access(path.c_str(), X_OK) == 0;
  return {};
}

FileError PosixFileSystem::List(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::string path = Resolve(folder);
  if (path.empty()) return FileError{kBadFileName, 0, folder};
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return Failure(errno, folder);
  while (dirent* d = ::readdir(dir)) {
    std::string entry = d->d_name;
    if (entry != "." && entry != "..") names->push_back(entry);
  }
  ::closedir(dir);
  return {};
}

FileError PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  std::string source = Resolve(from), target = Resolve(to);
  if (source.empty() || target.empty()) return FileError{kBadFileName, 0, source.empty() ? from : to};
  if (FileError refused = CheckReplaced(target, working_directory_, to); refused.failed()) return refused;
  if (::rename(source.c_str(), target.c_str()) != 0) return Failure(errno, from);
  return {};
}

FileError PosixFileSystem::OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                                         std::string* name) {
  std::string path = Resolve(target);
  if (path.empty()) return FileError{kBadFileName, 0, target};
  if (FileError refused = CheckReplaced(path, working_directory_, target); refused.failed()) return refused;
  int fd = -1;
  std::string temporary;
  int err = CreateTemporary(path, true, &fd, &temporary);
  if (err != 0) return Failure(err, target);
  *file = std::make_unique<PosixFile>(fd, target);
  // The temporary file's name in the form of target's: target's folder as
  // written, then the name the file was made with, which exists as written.
  size_t folder_end = target.find_last_of(dos_names_ ? "/\\:" : "/");
  *name = (folder_end == std::string::npos ? "" : target.substr(0, folder_end + 1)) + BaseName(temporary);
  return {};
}

FileError PosixFileSystem::SyncFolder(const std::string& name) {
  std::string path = Resolve(name);
  if (path.empty()) return FileError{kBadFileName, 0, name};
  int err = SyncFolderOf(path);
  return err == 0 ? FileError{} : Failure(err, name);
}

FileError PosixFileSystem::RealPath(const std::string& name, std::string* path) {
  path->clear();
  std::string resolved = Resolve(name);
  if (resolved.empty()) return {};
  char real[PATH_MAX];
  if (::realpath(resolved.c_str(), real) != nullptr) {
    *path = real;
    return {};
  }
  return IsMissing(errno) ? FileError{} : Failure(errno, name);
}

FileError PosixFileSystem::MakeFolder(const std::string& name) {
  std::string path = Resolve(name);
  if (path.empty()) return FileError{kBadFileName, 0, name};
  if (::mkdir(path.c_str(), 0777) != 0) return Failure(errno, name);
  return {};
}

FileError PosixFileSystem::RemoveFolder(const std::string& name) {
  std::string path = Resolve(name);
  if (path.empty()) return FileError{kBadFileName, 0, name};
  if (::rmdir(path.c_str()) != 0) return Failure(errno, name);
  return {};
}

}  // namespace suite
