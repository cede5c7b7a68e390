#include "tests/support/fakes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/error_codes.h"

namespace suite::testing {

std::string ScriptedKeyboard::Poll() {
  if (keys_.empty()) return "";
  std::string k = keys_.front();
  keys_.pop_front();
  return k;
}

std::string ScriptedKeyboard::Wait() {
  ++waits_;
  if (watched_ != nullptr)
    shots_.push_back({watched_->cells(), watched_->row(), watched_->column(), watched_->cursor_shape()});
  return Poll();
}

int RecordingPrinter::Write(const char* data, size_t size, size_t* written) {
  ++attempts_;
  if (attempts_ == fail_attempt_) {
    *written = 0;
    return fail_attempt_code_;
  }
  if (busy_left_ > 0) {
    --busy_left_;
    *written = 0;
    return 0;
  }
  if (failures_left_ > 0) {
    --failures_left_;
    *written = std::min(partial_, size);
    paper_.append(data, *written);
    return code_;
  }
  paper_.append(data, size);
  *written = size;
  return 0;
}

int RecordingPrinter::WaitUntilReady(int) {
  ++waits_;
  if (on_wait_) on_wait_();
  return 0;
}

namespace {

// Counts the reads of one file for the fake file system and fails its calls
// on cue.
class CountingFile : public FileHandleWrapper {
 public:
  CountingFile(std::unique_ptr<FileHandle> base, std::shared_ptr<std::map<std::string, int>> reads,
               std::shared_ptr<FileCallFaults> faults, std::string name)
      : FileHandleWrapper(std::move(base)), reads_(std::move(reads)), faults_(std::move(faults)),
        name_(std::move(name)) {}
  FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) override {
    ++(*reads_)[name_];
    *got = 0;
    if (int code = faults_->Next("ReadAt", name_)) return FileError{code, 0, name_};
    return FileHandleWrapper::ReadAt(offset, data, size, got);
  }
  FileError WriteAt(uint64_t offset, const char* data, size_t size) override {
    if (int code = faults_->Next("WriteAt", name_)) return FileError{code, 0, name_};
    return FileHandleWrapper::WriteAt(offset, data, size);
  }
  FileError Size(uint64_t* size) override {
    if (int code = faults_->Next("Size", name_)) return FileError{code, 0, name_};
    return FileHandleWrapper::Size(size);
  }
  FileError Sync() override {
    if (int code = faults_->Next("Sync", name_)) return FileError{code, 0, name_};
    return FileHandleWrapper::Sync();
  }

 private:
  std::shared_ptr<std::map<std::string, int>> reads_;
  std::shared_ptr<FileCallFaults> faults_;
  std::string name_;
};

}  // namespace

int FileCallFaults::Next(const char* call, const std::string& name) {
  made.push_back(std::string(call) + " " + name);
  if (++calls != fail_at) return 0;
  failed_call = made.back();
  return code;
}

FileError FaultyFileSystem::Remove(const std::string& name) {
  if (int code = faults_->Next("Remove", name)) return FileError{code, 0, name};
  return FileSystemWrapper::Remove(name);
}

FileError FaultyFileSystem::ReplaceWhole(const std::string& name, const std::string& bytes) {
  if (int code = faults_->Next("ReplaceWhole", name)) return FileError{code, 0, name};
  auto it = replace_failures_.find(name);
  if (it != replace_failures_.end()) return FileError{it->second, 0, name};
  return FileSystemWrapper::ReplaceWhole(name, bytes);
}

FileError FaultyFileSystem::Open(const std::string& name, OpenMode mode, FileLock lock,
                                 std::unique_ptr<FileHandle>* file) {
  ++opens_[name];
  if (int code = faults_->Next("Open", name)) return FileError{code, 0, name};
  auto it = open_failures_.find(name);
  if (it != open_failures_.end() && it->second.first > 0) {
    --it->second.first;
    return FileError{it->second.second, 0, name};
  }
  auto held = held_.find(name);
  if (lock != FileLock::kNone && held != held_.end() && held->second.first > 0) {
    --held->second.first;
    return FileError{kPermissionDenied, EAGAIN, name, held->second.second};
  }
  std::unique_ptr<FileHandle> base;
  FileError error = FileSystemWrapper::Open(name, mode, lock, &base);
  if (!error.failed()) *file = std::make_unique<CountingFile>(std::move(base), reads_, faults_, name);
  return error;
}

int FaultyFileSystem::reads(const std::string& name) const {
  auto it = reads_->find(name);
  return it == reads_->end() ? 0 : it->second;
}

int FaultyFileSystem::opens(const std::string& name) const {
  auto it = opens_.find(name);
  return it == opens_.end() ? 0 : it->second;
}

namespace {

void RemoveTree(const std::string& path) {
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* d = ::readdir(dir)) {
      std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ::chmod(child.c_str(), 0700);
        RemoveTree(child);
      } else {
        ::unlink(child.c_str());
      }
    }
    ::closedir(dir);
  }
  ::rmdir(path.c_str());
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/suite-test-XXXXXX";
  char* made = ::mkdtemp(pattern.data());
  path_ = made != nullptr ? made : "";
}

TempDir::~TempDir() {
  ::chmod(path_.c_str(), 0700);
  RemoveTree(path_);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempDir::Exists(const std::string& name) const {
  struct stat st;
  return ::stat(File(name).c_str(), &st) == 0;
}

int RunForTest(Session& s, void (*run)(Session&)) {
  try {
    run(s);
    return s.exit_status;
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
}

FakeMachine::FakeMachine()
    : real_files(dir.path()),
      files(real_files),
      env{display, keyboard, printer, files, shell, clock, sleeper, interrupts, log},
      session(env) {}

}  // namespace suite::testing
