// A file system that keeps what was written apart from what was made to
// last, as a disk with a write cache does, and cuts the power on cue: the
// fake of the power-loss sweep. It forwards every call to a real file
// system over a temporary folder and follows what each change leaves for
// good:
//  - the bytes of a file last once FileHandle::Sync has synced them;
//  - a name made, renamed or removed lasts once SyncFolder has synced its
//    folder;
//  - a ReplaceWhole lasts once it has returned, as its contract says.
// After a cut, what had not lasted may be lost or partly kept, as SQLite's
// crash tests take it: each sector written since its file's last sync holds
// its new bytes, its old ones or garbage; a file that grew may keep its old
// length; each name change since its folder's last sync is kept or lost.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/devices.h"
#include "tests/support/env_wrapper.h"

namespace suite::testing {

// Thrown by the change at which the power goes off. The calls made after
// it (a destructor's write-back on the way out) fail and reach no disk.
struct PowerCut {};

// How much of what had not lasted a cut keeps.
enum class Survival {
  kNothing,     // the disk as the last syncs left it
  kEverything,  // every write and name change, as if the cache had emptied
  kTorn,        // every name change, and garbage in every unsynced sector
  kSome,        // each sector and name change drawn: kept, lost or garbage
};

// What the disk holds after a cut: each file the run touched, by its Linux
// path, with its bytes, or nothing when the path is not there. Files the
// run never changed are not listed: they are as they were.
using LastingFiles = std::map<std::string, std::optional<std::string>>;

// The disk under the file systems of one machine (the programs' and the
// command interpreter's), which share it.
class PowerCutDisk {
 public:
  // One call that changes the disk, in the order they came.
  struct Change {
    std::string call;  // "WriteAt", "Sync", "Rename", ...
    std::string path;  // the Linux path it changed
    bool sync;         // it makes something last
  };

  // The power goes off just before the n-th change (counted from 1), and
  // the disk keeps what survival says, drawn from seed.
  void CutBefore(int n, Survival survival, uint32_t seed) {
    cut_at_ = n;
    survival_ = survival;
    seed_ = seed;
  }
  const std::vector<Change>& changes() const { return changes_; }
  // The paths that were renamed over or replaced whole: those a cut must
  // leave old or new.
  const std::set<std::string>& replaced() const { return replaced_; }
  bool off() const { return off_; }
  // What the cut left, once the power went off.
  const LastingFiles& after_cut() const { return after_cut_; }
  // What the disk would hold were the power to go off now.
  LastingFiles Lasting(Survival survival, uint32_t seed) const;

  // For the file systems: each change is announced before it is made,
  // and may be where the power goes off (PowerCut is thrown).
  void Announce(const char* call, const std::string& path, bool sync);
  // The file of path as the disk knows it, learning one that was there
  // before the disk was watched; -1 when there is none.
  int FileAt(const std::string& path);
  int Create(const std::string& path);
  void Write(int file, uint64_t offset, const char* data, size_t size);
  void SyncData(int file);
  void Rename(const std::string& from, const std::string& to);
  void Remove(const std::string& path);
  void SyncFolder(const std::string& folder);
  void Replace(const std::string& path, const std::string& bytes);

 private:
  struct File {
    std::string lasting;          // the bytes the last sync left
    std::string now;              // the bytes the file holds now
    std::set<uint64_t> unsynced;  // sectors written since the last sync
  };
  // One name change: the names it points (at a file, or at none: -1).
  struct NameChange {
    std::string folder;
    std::vector<std::pair<std::string, int>> names;
  };

  std::string Contents(const File& file, Survival survival, std::mt19937& random) const;
  static void Apply(const NameChange& change, std::map<std::string, int>* names);

  std::vector<File> files_;
  std::map<std::string, int> names_;          // what the file system shows now
  std::map<std::string, int> lasting_names_;  // what the folders' syncs left
  std::vector<NameChange> pending_;           // name changes not yet synced
  std::set<std::string> replaced_;
  std::vector<Change> changes_;
  int cut_at_ = 0;
  Survival survival_ = Survival::kNothing;
  uint32_t seed_ = 0;
  bool off_ = false;
  LastingFiles after_cut_;
};

// A file system whose changes the disk follows. Names are those of base;
// the disk keys them by their Linux path, the folder's links resolved, so
// that the programs' file system and the command interpreter's meet on it.
class PowerCutFileSystem : public FileSystemWrapper {
 public:
  PowerCutFileSystem(FileSystem& base, std::shared_ptr<PowerCutDisk> disk)
      : FileSystemWrapper(base), disk_(std::move(disk)) {}
  FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                 std::unique_ptr<FileHandle>* file) override;
  FileError Remove(const std::string& name) override;
  bool Exists(const std::string& name) override;
  FileError ReplaceWhole(const std::string& name, const std::string& bytes) override;
  FileError Inspect(const std::string& name, FileFacts* facts) override;
  FileError List(const std::string& folder, std::vector<std::string>* names) override;
  FileError Rename(const std::string& from, const std::string& to) override;
  FileError OpenTemporary(const std::string& target, std::unique_ptr<FileHandle>* file,
                          std::string* name) override;
  FileError SyncFolder(const std::string& name) override;
  FileError RealPath(const std::string& name, std::string* path) override;

 private:
  // The disk's key for a name: "" when the name reaches no file.
  std::string PathOf(const std::string& name) const;

  std::shared_ptr<PowerCutDisk> disk_;
};

}  // namespace suite::testing
