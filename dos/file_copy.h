// Files copied over another through the file system, so that a copy that
// fails, is stopped or is cut short by a power cut leaves the old
// destination or the new one, never part of it: the bytes go to a
// temporary file beside the destination, which is synced and renamed over
// it, and then the destination's folder is synced.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/devices.h"

namespace suite {

enum class CopyResult { kCopied, kFailed, kStopped };

struct CopySource {
  FileHandle* file;
  bool text = false;  // copied up to its first end-of-file mark (Ctrl-Z)
};

struct CopyOptions {
  bool end_mark = false;  // the copy ends with an end-of-file mark
  bool verify = false;    // the copy is read back and checked before it takes the name
};

struct CopyOutcome {
  CopyResult result = CopyResult::kCopied;
  FileError error;       // the step that failed
  bool reading = false;  // it was a read of a source
  bool unverified = false;  // the copy read back is not what was written
};

// Copies the sources one after another over the file named destination.
// Before each piece `stop` is asked: a pending stop signal ends the copy
// within a piece, the temporary file removed and the destination as it was.
CopyOutcome CopyFiles(FileSystem& files, const std::vector<CopySource>& sources, const std::string& destination,
                      const CopyOptions& options, Interrupts& stop);

// A file that takes the place of another once it is whole: made beside its
// destination, and given its name by Commit.
class FileInTheMaking {
 public:
  FileError Begin(FileSystem& files, const std::string& destination);
  FileHandle& file() { return *file_; }
  // Syncs it, renames it over the destination and syncs the folder.
  FileError Commit();
  // Removes it; the destination stays as it was.
  void Abandon();

 private:
  FileSystem* files_ = nullptr;
  std::unique_ptr<FileHandle> file_;
  std::string temporary_, destination_;
};

}  // namespace suite
