#include "dos/file_copy.h"

#include <memory>

namespace suite {
namespace {

constexpr size_t kCopyPiece = 64 * 1024;

// Copies source into the open temporary file; kCopied once source ended.
CopyResult CopyPieces(FileHandle& source, FileHandle& copy, Interrupts& stop) {
  std::string piece(kCopyPiece, '\0');
  uint64_t offset = 0;
  for (;;) {
    if (stop.Pending() != 0) return CopyResult::kStopped;
    size_t got = 0;
    if (source.ReadAt(offset, piece.data(), piece.size(), &got).failed()) return CopyResult::kFailed;
    if (got > 0 && copy.WriteAt(offset, piece.data(), got).failed()) return CopyResult::kFailed;
    offset += got;
    if (got < piece.size()) return CopyResult::kCopied;  // the end of source
  }
}

}  // namespace

CopyResult CopyWholeFile(FileSystem& files, FileHandle& source, const std::string& destination,
                         Interrupts& stop) {
  std::unique_ptr<FileHandle> copy;
  std::string temporary;
  if (files.OpenTemporary(destination, &copy, &temporary).failed()) return CopyResult::kFailed;
  CopyResult result = CopyPieces(source, *copy, stop);
  // The temporary file stays open, and so held, until it has its new name.
  if (result == CopyResult::kCopied && !copy->Sync().failed() && !files.Rename(temporary, destination).failed())
    return !files.SyncFolder(destination).failed() ? CopyResult::kCopied : CopyResult::kFailed;
  // Removed while still held, so that no cleaner takes it meanwhile.
  files.Remove(temporary);
  return result == CopyResult::kStopped ? CopyResult::kStopped : CopyResult::kFailed;
}

int ReadWholeFile(FileSystem& files, const std::string& name, std::string* text) {
  text->clear();
  std::unique_ptr<FileHandle> file;
  if (FileError error = files.Open(name, OpenMode::kReadOnly, FileLock::kNone, &file); error.failed()) return error.code;
  std::string piece(kCopyPiece, '\0');
  for (;;) {
    size_t got = 0;
    if (FileError error = file->ReadAt(text->size(), piece.data(), piece.size(), &got); error.failed())
      return error.code;
    text->append(piece.data(), got);
    if (got < piece.size()) return 0;
  }
}

}  // namespace suite
