#include "os/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/error_codes.h"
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

// Opening never waits: a named pipe in a file's place opens at once too.
// Reads and writes of the file are then the ordinary, waiting ones.
int OpenWithoutWaiting(const std::string& path, int flags, mode_t creation = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, creation);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenDescriptor(const std::string& path, OpenMode mode) {
  if (mode == OpenMode::kReadWrite) return OpenWithoutWaiting(path, O_RDWR | O_CREAT, 0666);
  int fd = OpenWithoutWaiting(path, O_RDONLY);
  if (fd < 0 && errno == ENOENT && mode == OpenMode::kReadCreated) {
    int created = OpenWithoutWaiting(path, O_WRONLY | O_CREAT, 0666);
    if (created >= 0) {
      ::close(created);
      fd = OpenWithoutWaiting(path, O_RDONLY);
    }
  }
  return fd;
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

PosixFileSystem PosixFileSystem::LinuxPaths() {
  PosixFileSystem files;
  files.dos_names_ = false;
  return files;
}

std::string PosixFileSystem::Resolve(const std::string& name) const {
  if (!dos_names_) return MatchPathCase(name);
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
    int fd = OpenDescriptor(path, mode);
    if (fd < 0 && errno == ENOENT && mode == OpenMode::kReadOnly) {
      *file = std::make_unique<EmptyFile>(name);
      return {};
    }
    if (fd < 0) return Failure(errno, name);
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
  int err = WriteFileAtomically(path, bytes);
  return err == 0 ? FileError{} : Failure(err, name);
}

FileError PosixFileSystem::Inspect(const std::string& name, FileFacts* facts) {
  *facts = FileFacts();
  std::string path = Resolve(name);
  if (path.empty()) return {};
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return IsMissing(errno) ? FileError{} : Failure(errno, name);
  if (S_ISREG(st.st_mode)) {
    facts->kind = FileFacts::kRegular;
    facts->executable = ::access(path.c_str(), X_OK) == 0;
  } else {
    facts->kind = S_ISDIR(st.st_mode) ? FileFacts::kFolder : FileFacts::kOther;
  }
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
  if (::rename(source.c_str(), target.c_str()) != 0) return Failure(errno, from);
  return {};
}

FileError PosixFileSystem::OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                                         std::string* name) {
  std::string path = Resolve(target);
  if (path.empty()) return FileError{kBadFileName, 0, target};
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
