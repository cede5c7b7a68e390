/*
 * Carries out the scripted behaviour of the test devices: a test sets cues, the program runs, and
 * the fakes fail or answer by them while recording what they were asked. The file side turns on
 * one shared FileCallFaults: an overridden file system call asks its Next first, then looks at
 * cues for that name, and then goes to the real file system. Opened handles are wrapped so that
 * their calls join the same count. FakeMachine shares that count between the program's files and
 * the interpreter's.
 */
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

// Does not block: once the keys run out it returns an empty string. The picture is taken before
// the key is removed, so it shows the screen the key answers.
std::string ScriptedKeyboard::Wait() {
  ++waits_;
  if (watched_ != nullptr)
    shots_.push_back({watched_->cells(), watched_->row(), watched_->column(), watched_->cursor_shape()});
  return Poll();
}

// The cues are tried in order: the numbered attempt, then busy, then the run of failures. An
// earlier one leaves the later counters as they were. With no cue left the whole size is reported
// as written, even when a slow printer still holds the bytes in not_taken_.
int RecordingPrinter::Write(const char* data, size_t size, size_t* written) {
  ++attempts_;
  // attempts_ is already at least 1 here, so the initial fail_attempt_ of 0 matches no write.
  if (attempts_ == fail_attempt_) {
    *written = 0;
    return fail_attempt_code_;
  }
  // Busy is not an error: the code is 0 and *written is 0, so the caller has to look at both.
  if (busy_left_ > 0) {
    --busy_left_;
    *written = 0;
    return 0;
  }
  // With partial 3, a write of 10 bytes puts 3 on the paper and returns the code; a write of 2
  // puts both there. These bytes skip not_taken_ even on a slow printer.
  if (failures_left_ > 0) {
    --failures_left_;
    *written = std::min(partial_, size);
    paper_.append(data, *written);
    return code_;
  }
  (take_a_wait_ > 0 ? not_taken_ : paper_).append(data, size);
  *written = size;
  return 0;
}

// Moves bytes from the front, so the paper keeps their order: 10 held bytes at 4 a wait go as 4, 4
// and 2.
void RecordingPrinter::TakeSome() {
  size_t taken = std::min(take_a_wait_, not_taken_.size());
  paper_.append(not_taken_, 0, taken);
  not_taken_.erase(0, taken);
}

int RecordingPrinter::WaitUntilReady(int) {
  ++waits_;
  if (on_wait_) on_wait_();
  TakeSome();
  return 0;
}

// The callback runs before the cue is read, so it can cue a failure for this same wait. A failed
// wait moves no bytes and uses up the cue.
int RecordingPrinter::WaitUntilTaken(int) {
  ++waits_;
  if (on_wait_) on_wait_();
  int code = taken_wait_failure_;
  taken_wait_failure_ = 0;
  if (code == 0) TakeSome();
  return code;
}

size_t RecordingPrinter::DropNotTaken() {
  size_t dropped = not_taken_.size();
  not_taken_.clear();
  return dropped;
}

namespace {

// Counts the reads of one file for the fake file system and fails its calls
// on cue.
class CountingFile : public FileHandleWrapper {
 public:
  // The counts and cues are shared pointers, so the handle can still use them if it outlives the
  // file system that opened it.
  CountingFile(std::unique_ptr<FileHandle> base, std::shared_ptr<std::map<std::string, int>> reads,
               std::shared_ptr<FileCallFaults> faults, std::string name)
      : FileHandleWrapper(std::move(base)), reads_(std::move(reads)), faults_(std::move(faults)),
        name_(std::move(name)) {}
  FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) override {
    // Counted before the cue is asked, so a read that fails on cue counts as well.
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

int RecordingShell::Run(const std::string& command_line) {
  lines.push_back(command_line);
  // Looked at before forwarding, so a command cued to fail is recorded but not run.
  for (const std::string& f : failing)
    if (f == command_line) return 1;
  if (forward == nullptr) return 0;
  // The mark stands just while the interpreter runs, so that Next can tell the command's file
  // calls from the program's own, which are recorded with no command.
  if (faults != nullptr) faults->command = command_line;
  int status = forward->Run(command_line);
  if (faults != nullptr) faults->command.clear();
  return status;
}

// Records the call before deciding, so made and made_for stay in step and include the failed one.
// With fail_at 3, calls 1 and 2 go on, the third returns code and the fourth goes on again. A
// fail_at of 0 matches nothing, as the count starts at 1; code must not be 0, which means go on.
int FileCallFaults::Next(const char* call, const std::string& name) {
  made.push_back(std::string(call) + " " + name);
  made_for.push_back(command);
  last_failed = ++calls == fail_at;
  if (!last_failed) return 0;
  failed_call = made.back();
  return code;
}

FileError FaultyFileSystem::Remove(const std::string& name) {
  if (int code = faults_->Next("Remove", name)) return FileError{code, 0, name};
  return FileSystemWrapper::Remove(name);
}

FileError FaultyFileSystem::ReplaceWhole(const std::string& name, const std::string& bytes) {
  if (int code = faults_->Next("ReplaceWhole", name)) return FileError{code, 0, name};
  // Unlike the cues for opens, this one is not used up: each later replacement of the name fails
  // too.
  auto it = replace_failures_.find(name);
  if (it != replace_failures_.end()) return FileError{it->second, 0, name};
  return FileSystemWrapper::ReplaceWhole(name, bytes);
}

FileError FaultyFileSystem::Open(const std::string& name, OpenMode mode, FileLock lock,
                                 std::unique_ptr<FileHandle>* file) {
  ++opens_[name];
  if (int code = faults_->Next("Open", name)) return FileError{code, 0, name};
  auto it = open_failures_.find(name);
  // Times counts down to 0 and the entry then stays without effect: with times 2, the third open
  // goes on.
  if (it != open_failures_.end() && it->second.first > 0) {
    --it->second.first;
    return FileError{it->second.second, 0, name};
  }
  auto held = held_.find(name);
  // An open that asks for no lock passes and does not use up the hold.
  if (lock != FileLock::kNone && held != held_.end() && held->second.first > 0) {
    --held->second.first;
    return FileError{kPermissionDenied, EAGAIN, name, held->second.second};
  }
  // Opened into a local handle, so that the caller's *file is set only on success, and then to the
  // counting wrapper.
  std::unique_ptr<FileHandle> base;
  FileError error = FileSystemWrapper::Open(name, mode, lock, &base);
  if (!error.failed()) *file = std::make_unique<CountingFile>(std::move(base), reads_, faults_, name);
  return error;
}

FileError FaultyFileSystem::Inspect(const std::string& name, FileFacts* facts) {
  *facts = FileFacts();
  if (int code = faults_->Next("Inspect", name)) return FileError{code, 0, name};
  return FileSystemWrapper::Inspect(name, facts);
}

FileError FaultyFileSystem::List(const std::string& folder, std::vector<std::string>* names) {
  // Cleared before the cue is asked, so a failed call leaves no names from an earlier one.
  names->clear();
  if (int code = faults_->Next("List", folder)) return FileError{code, 0, folder};
  return FileSystemWrapper::List(folder, names);
}

FileError FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int code = faults_->Next("Rename", from)) return FileError{code, 0, from};
  return FileSystemWrapper::Rename(from, to);
}

FileError FaultyFileSystem::OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                                          std::string* name) {
  if (int code = faults_->Next("OpenTemporary", target)) return FileError{code, 0, target};
  // Shares the cue of ReplaceWhole, so FailReplace stops a replacement by either way.
  auto it = replace_failures_.find(target);
  if (it != replace_failures_.end()) return FileError{it->second, 0, target};
  std::unique_ptr<FileHandle> base;
  FileError error = FileSystemWrapper::OpenTemporary(target, &base, name);
  // The handle goes under the temporary file's own name, so its reads and failed calls are
  // recorded under that and not under target.
  if (!error.failed()) *file = std::make_unique<CountingFile>(std::move(base), reads_, faults_, *name);
  return error;
}

FileError FaultyFileSystem::SyncFolder(const std::string& name) {
  if (int code = faults_->Next("SyncFolder", name)) return FileError{code, 0, name};
  return FileSystemWrapper::SyncFolder(name);
}

FileError FaultyFileSystem::RealPath(const std::string& name, std::string* path) {
  path->clear();
  if (int code = faults_->Next("RealPath", name)) return FileError{code, 0, name};
  return FileSystemWrapper::RealPath(name, path);
}

FileError FaultyFileSystem::MakeFolder(const std::string& name) {
  if (int code = faults_->Next("MakeFolder", name)) return FileError{code, 0, name};
  return FileSystemWrapper::MakeFolder(name);
}

FileError FaultyFileSystem::RemoveFolder(const std::string& name) {
  if (int code = faults_->Next("RemoveFolder", name)) return FileError{code, 0, name};
  return FileSystemWrapper::RemoveFolder(name);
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

// Empties the folder depth first, because rmdir removes only an empty one.
void RemoveTree(const std::string& path) {
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* d = ::readdir(dir)) {
      std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      // lstat does not follow links, so a link to a folder is unlinked and what it points to
      // outside the tree stays.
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
  // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer.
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
  // A missing file gives an empty string, as an empty file does; Exists tells them apart.
  ss << in.rdbuf();
  return ss.str();
}

bool TempDir::Exists(const std::string& name) const {
  struct stat st;
  return ::stat(File(name).c_str(), &st) == 0;
}

Settings StationSettings(const std::string& folder) {
  Settings settings;
  settings.roots.drive = folder + "/drive";
  settings.roots.network = folder + "/net";
  return settings;
}

// Turns both endings into one number: the session's status when run returns, or the code carried
// by ProgramEnd. Other exceptions go on to the test.
int RunForTest(Session& s, void (*run)(Session&)) {
  try {
    run(s);
    return s.exit_status;
  } catch (const ProgramEnd& end) {
    return end.exit_code;
  }
}

// Members are built in the order the struct declares them, which matters here: settings needs dir,
// command_files needs the fault count of files, and env, session and dos need the devices before
// them.
FakeMachine::FakeMachine()
    : settings(StationSettings(dir.path())),
      real_files(dir.path(), settings.roots),
      files(real_files),
      real_command_files(PosixFileSystem::LinuxPaths(dir.path())),
      command_files(real_command_files, files.shared_faults()),
      env{display, keyboard, printer, files, shell, clock, sleeper, interrupts, log, runner, settings},
      session(env),
      dos(session.console, env, command_files, dir.path()) {
  // A plain pointer is enough, as files keeps the count alive as long as the machine.
  shell.faults = files.shared_faults().get();
}

}  // namespace suite::testing
