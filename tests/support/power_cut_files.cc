/*
 * Runs each call on the real file system and mirrors its effect in a model of the disk, which
 * holds for each file the bytes now and the bytes that last, and for names the current map, the
 * lasting map and the changes pending between them. A changing call is announced first, then made,
 * then recorded if it succeeded. The announcement may throw PowerCut; from then on the calls here
 * fail without reaching the real files, and what a cut leaves is worked out from the model, not
 * read back from the folder.
 */
#include "tests/support/power_cut_files.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "common/error_codes.h"
#include "dos/dos_path.h"

namespace suite::testing {
namespace {

// The unit a disk writes whole or not at all: a power cut tears a write
// between sectors, and may leave one sector it was writing as garbage.
constexpr uint64_t kSector = 512;

bool OnDisk(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a call answers once the power is off.
FileError PowerOff(const std::string& name) { return FileError{kDeviceIoError, 0, name}; }

// A handle whose writes and syncs the disk follows.
class PowerCutFile : public FileHandleWrapper {
 public:
  PowerCutFile(std::unique_ptr<FileHandle> base, std::shared_ptr<PowerCutDisk> disk, int file,
               std::string path, std::string name)
      : FileHandleWrapper(std::move(base)), disk_(std::move(disk)), file_(file), path_(std::move(path)),
        name_(std::move(name)) {}
  FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) override {
    *got = 0;
    if (disk_->off()) return PowerOff(name_);
    return FileHandleWrapper::ReadAt(offset, data, size, got);
  }
  FileError WriteAt(uint64_t offset, const char* data, size_t size) override {
    if (disk_->off()) return PowerOff(name_);
    // Announced before the real write: when the cut falls here, the exception leaves both the real
    // file and the model without this write.
    disk_->Announce("WriteAt", path_, false);
    FileError error = FileHandleWrapper::WriteAt(offset, data, size);
    if (!error.failed() && file_ >= 0) disk_->Write(file_, offset, data, size);
    return error;
  }
  FileError Size(uint64_t* size) override {
    if (disk_->off()) return PowerOff(name_);
    return FileHandleWrapper::Size(size);
  }
  FileError Sync() override {
    if (disk_->off()) return PowerOff(name_);
    disk_->Announce("Sync", path_, true);
    FileError error = FileHandleWrapper::Sync();
    if (!error.failed() && file_ >= 0) disk_->SyncData(file_);
    return error;
  }

 private:
  std::shared_ptr<PowerCutDisk> disk_;
  int file_;  // the disk's file, -1 for a missing file read as empty
  std::string path_, name_;
};

}  // namespace

// Counts the change and cuts when its number is cut_at_; the count is at least 1 here, so the
// initial 0 never cuts. The outcome is drawn before the throw, while the model holds just the
// changes before this one, and off_ is set so that destructors run by the exception find the power
// gone.
void PowerCutDisk::Announce(const char* call, const std::string& path, bool sync) {
  changes_.push_back({call, path, sync});
  if (static_cast<int>(changes_.size()) != cut_at_) return;
  after_cut_ = Lasting(survival_, seed_);
  off_ = true;
  throw PowerCut{};
}

// Returns an index into files_, which stays valid because entries are only ever added. A file
// first seen here gets its present bytes as both now and lasting, and its name in both maps, so a
// cut before any change gives it back whole.
int PowerCutDisk::FileAt(const std::string& path) {
  auto known = names_.find(path);
  if (known != names_.end()) return known->second;
  if (!OnDisk(path)) return -1;
  // There before the run: it lasts as it is.
  std::string bytes = ReadFile(path);
  files_.push_back({bytes, bytes, {}});
  int file = static_cast<int>(files_.size()) - 1;
  names_[path] = lasting_names_[path] = file;
  return file;
}

// The new file starts with no lasting bytes and its name only pending: it needs both SyncData and
// SyncFolder to be sure to outlive a cut.
int PowerCutDisk::Create(const std::string& path) {
  files_.push_back({});
  int file = static_cast<int>(files_.size()) - 1;
  names_[path] = file;
  pending_.push_back({FolderOf(path), {{path, file}}});
  return file;
}

void PowerCutDisk::Write(int file, uint64_t offset, const char* data, size_t size) {
  // An empty write touches no sector, and offset + size - 1 below would wrap around at offset 0.
  if (size == 0) return;
  File& f = files_[static_cast<size_t>(file)];
  // A write past the end fills the gap with zeros, as a file system does.
  if (f.now.size() < offset + size) f.now.resize(offset + size, '\0');
  f.now.replace(offset, size, data, size);
  // Counts every sector the write touches, even in part: 20 bytes at offset 500 end at byte 519
  // and mark sectors 0 and 1.
  for (uint64_t sector = offset / kSector; sector <= (offset + size - 1) / kSector; ++sector)
    f.unsynced.insert(sector);
}

void PowerCutDisk::SyncData(int file) {
  File& f = files_[static_cast<size_t>(file)];
  f.lasting = f.now;
  f.unsynced.clear();
}

void PowerCutDisk::Rename(const std::string& from, const std::string& to) {
  int file = FileAt(from);
  // Called for its effect: it learns the file the target held, so that the lasting names can still
  // lead to it.
  FileAt(to);
  names_.erase(from);
  names_[to] = file;
  // One change: a rename is all done or not done at all.
  pending_.push_back({FolderOf(to), {{to, file}, {from, -1}}});
  replaced_.insert(to);
}

void PowerCutDisk::Remove(const std::string& path) {
  FileAt(path);
  names_.erase(path);
  pending_.push_back({FolderOf(path), {{path, -1}}});
}

// Moves the folder's pending name changes into the lasting names in the order they were made, and
// keeps those of other folders waiting. File bytes are untouched: a name can last while its data
// does not.
void PowerCutDisk::SyncFolder(const std::string& folder) {
  std::vector<NameChange> still;
  for (const NameChange& change : pending_) {
    if (change.folder == folder) {
      Apply(change, &lasting_names_);
    } else {
      still.push_back(change);
    }
  }
  pending_ = std::move(still);
}

void PowerCutDisk::Replace(const std::string& path, const std::string& bytes) {
  FileAt(path);
  // A fresh entry with its bytes already lasting; the file that had the name keeps its own entry,
  // for other names or open handles that still use it.
  files_.push_back({bytes, bytes, {}});
  names_[path] = static_cast<int>(files_.size()) - 1;
  pending_.push_back({FolderOf(path), {{path, names_[path]}}});
  // The replace syncs its file, renames it and syncs the folder.
  SyncFolder(FolderOf(path));
  replaced_.insert(path);
}

void PowerCutDisk::Apply(const NameChange& change, std::map<std::string, int>* names) {
  for (const auto& [path, file] : change.names) {
    if (file < 0) {
      names->erase(path);
    } else {
      (*names)[path] = file;
    }
  }
}

namespace {

// What one sector written since its file's last sync holds after a cut.
enum class Sector { kOld, kNew, kGarbage };

// Only kSome draws from random; the other kinds give every sector the same fate.
Sector FateOf(Survival survival, std::mt19937& random) {
  switch (survival) {
    case Survival::kNothing: return Sector::kOld;
    case Survival::kEverything: return Sector::kNew;
    case Survival::kTorn: return Sector::kGarbage;
    case Survival::kSome: break;
  }
  uint32_t draw = random() % 8;  // one in eight garbage, three old, four new
  return draw == 0 ? Sector::kGarbage : draw < 4 ? Sector::kOld : Sector::kNew;
}

// Whether a name change, or the length of a file that grew, lasts.
bool Kept(Survival survival, std::mt19937& random) {
  return survival == Survival::kEverything || survival == Survival::kTorn ||
         (survival == Survival::kSome && random() % 2 == 0);
}

}  // namespace

// Builds the bytes of one file after a cut: the lasting bytes, perhaps lengthened, with each
// unsynced sector then decided on its own. With 100 lasting bytes and 1000 now, the result is 100
// or 1000 long; at 100, only sector 0 can change, and only its first 100 bytes.
std::string PowerCutDisk::Contents(const File& file, Survival survival, std::mt19937& random) const {
  bool grown = file.now.size() > file.lasting.size();
  std::string bytes = file.lasting;
  // The part a file grew by and that kept nothing reads as zeros.
  if (grown && Kept(survival, random)) bytes.resize(file.now.size(), '\0');
  for (uint64_t sector : file.unsynced) {
    uint64_t begin = sector * kSector;
    // The set is in ascending order, so every later sector lies past the end as well.
    if (begin >= bytes.size()) break;
    uint64_t end = std::min<uint64_t>(begin + kSector, bytes.size());
    switch (FateOf(survival, random)) {
      case Sector::kOld: break;
      // In range because a file's current bytes never get shorter than its lasting ones: Write
      // only grows them.
      case Sector::kNew: bytes.replace(begin, end - begin, file.now, begin, end - begin); break;
      case Sector::kGarbage:
        for (uint64_t i = begin; i < end; ++i) bytes[i] = static_cast<char>(random());
        break;
    }
  }
  return bytes;
}

// Works on copies, so it can be asked repeatedly, and the same seed over the same state draws the
// same result. Name changes are settled first, in order, then the bytes of the files still named;
// a path left without a file stays nullopt.
LastingFiles PowerCutDisk::Lasting(Survival survival, uint32_t seed) const {
  std::mt19937 random(seed);
  std::map<std::string, int> names = lasting_names_;
  for (const NameChange& change : pending_)
    if (Kept(survival, random)) Apply(change, &names);
  // Every path the disk knows, there or not.
  LastingFiles lasting;
  for (const auto& entry : names_) lasting[entry.first] = std::nullopt;
  for (const auto& entry : lasting_names_) lasting[entry.first] = std::nullopt;
  for (const NameChange& change : pending_)
    for (const auto& entry : change.names) lasting[entry.first] = std::nullopt;
  // Two names can lead to one file: if a is renamed to b and b to c, and only the second rename
  // lasts, both a and c hold it and must show the same bytes.
  std::map<int, std::string> contents;  // drawn once for each file
  for (const auto& [path, file] : names) {
    auto drawn = contents.find(file);
    if (drawn == contents.end())
      drawn = contents.emplace(file, Contents(files_[static_cast<size_t>(file)], survival, random)).first;
    lasting[path] = drawn->second;
  }
  return lasting;
}

std::string PowerCutFileSystem::PathOf(const std::string& name) const {
  std::string path = Resolve(name);
  if (path.empty()) return "";
  char folder[PATH_MAX];
  // Only the folder is resolved, since the file itself may not exist yet. When the folder can't be
  // resolved, the path is used as Resolve gave it.
  if (::realpath(FolderOf(path).c_str(), folder) == nullptr) return path;
  return std::string(folder) + "/" + BaseName(path);
}

FileError PowerCutFileSystem::Open(const std::string& name, OpenMode mode, FileLock lock,
                                   std::unique_ptr<FileHandle>* file) {
  if (disk_->off()) return PowerOff(name);
  std::string path = PathOf(name);
  // Asked before the real open, after which a created file could not be told from an old one. Only
  // an open that creates counts as a change where the power may go off.
  bool creates = !path.empty() && mode != OpenMode::kReadOnly && !OnDisk(path);
  if (creates) disk_->Announce("Open", path, false);
  int known = path.empty() ? -1 : disk_->FileAt(path);
  std::unique_ptr<FileHandle> base;
  FileError error = FileSystemWrapper::Open(name, mode, lock, &base);
  if (error.failed()) return error;
  // Checked again on the disk, so that a name is recorded only if the open really made the file.
  if (creates && OnDisk(path)) known = disk_->Create(path);
  *file = std::make_unique<PowerCutFile>(std::move(base), disk_, known, path, name);
  return error;
}

FileError PowerCutFileSystem::Remove(const std::string& name) {
  if (disk_->off()) return PowerOff(name);
  std::string path = PathOf(name);
  disk_->Announce("Remove", path, false);
  FileError error = FileSystemWrapper::Remove(name);
  if (!error.failed()) disk_->Remove(path);
  return error;
}

bool PowerCutFileSystem::Exists(const std::string& name) {
  // There is no error to return here, so with the power off every name is simply absent.
  return !disk_->off() && FileSystemWrapper::Exists(name);
}

FileError PowerCutFileSystem::ReplaceWhole(const std::string& name, const std::string& bytes) {
  if (disk_->off()) return PowerOff(name);
  std::string path = PathOf(name);
  // One announcement for the whole replace: a cut falls before it or after it, never between its
  // inner steps.
  disk_->Announce("ReplaceWhole", path, true);
  FileError error = FileSystemWrapper::ReplaceWhole(name, bytes);
  if (!error.failed()) disk_->Replace(path, bytes);
  return error;
}

FileError PowerCutFileSystem::Inspect(const std::string& name, FileFacts* facts) {
  *facts = FileFacts();
  if (disk_->off()) return PowerOff(name);
  return FileSystemWrapper::Inspect(name, facts);
}

FileError PowerCutFileSystem::List(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  if (disk_->off()) return PowerOff(folder);
  return FileSystemWrapper::List(folder, names);
}

FileError PowerCutFileSystem::Rename(const std::string& from, const std::string& to) {
  if (disk_->off()) return PowerOff(from);
  std::string source = PathOf(from), target = PathOf(to);
  disk_->Announce("Rename", target, false);
  // Known before the rename, so that a cut can give target its old file.
  disk_->FileAt(source);
  disk_->FileAt(target);
  FileError error = FileSystemWrapper::Rename(from, to);
  if (!error.failed()) disk_->Rename(source, target);
  return error;
}

FileError PowerCutFileSystem::OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                                            std::string* name) {
  if (disk_->off()) return PowerOff(target);
  // The temporary name isn't chosen yet, so the change is listed under the target; the file itself
  // is recorded below under its own name.
  disk_->Announce("OpenTemporary", PathOf(target), false);
  std::unique_ptr<FileHandle> base;
  FileError error = FileSystemWrapper::OpenTemporary(target, &base, name);
  if (error.failed()) return error;
  std::string path = PathOf(*name);
  *file = std::make_unique<PowerCutFile>(std::move(base), disk_, disk_->Create(path), path, *name);
  return error;
}

FileError PowerCutFileSystem::SyncFolder(const std::string& name) {
  if (disk_->off()) return PowerOff(name);
  std::string path = PathOf(name);
  disk_->Announce("SyncFolder", path, true);
  FileError error = FileSystemWrapper::SyncFolder(name);
  // The folder synced is the one that holds name, written as FolderOf gives it for the pending
  // changes, so that the two compare equal.
  if (!error.failed()) disk_->SyncFolder(FolderOf(path));
  return error;
}

FileError PowerCutFileSystem::RealPath(const std::string& name, std::string* path) {
  path->clear();
  if (disk_->off()) return PowerOff(name);
  return FileSystemWrapper::RealPath(name, path);
}

}  // namespace suite::testing
