/*
 * Copies sources one after another into a temporary file and gives it the destination's name only
 * when all steps went well. CopyFiles drives the order: Begin, CopyOne for each source, the
 * optional end mark, the optional Verify, then Commit, or Abandon on a failure or a stop. One
 * Writing carries the buffer, the write position and the running sum through these steps, so
 * Verify can compare the copy with what was meant to be written.
 */
#include "dos/file_copy.h"

#include <cstring>

namespace suite {
namespace {

constexpr size_t kCopyPiece = 64 * 1024;

// What /V checks the copy against: a 64-bit FNV-1a sum of its bytes.
uint64_t AddToSum(uint64_t sum, const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) sum = (sum ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
  return sum;
}

constexpr uint64_t kEmptySum = 14695981039346656037ull;

struct Writing {
  FileHandle& copy;
  std::string& piece;
  // Runs on across sources, so it is both the size of the copy so far and the place of the next
  // write.
  uint64_t written = 0;
  uint64_t sum = kEmptySum;
};

// Copies one source to the end of the copy; kCopied once the source ended.
CopyOutcome CopyOne(const CopySource& source, Writing& w, Interrupts& stop) {
  CopyOutcome outcome;
  uint64_t offset = 0;
  for (;;) {
    if (stop.Pending() != 0) {
      outcome.result = CopyResult::kStopped;
      return outcome;
    }
    size_t got = 0;
    if (FileError error = source.file->ReadAt(offset, w.piece.data(), w.piece.size(), &got); error.failed()) {
      outcome = {CopyResult::kFailed, error, true, false};
      return outcome;
    }
    // A short read counts as the end of the source. 100000 bytes take two reads, 65536 and 34464;
    // a source of exactly 65536 needs a second read that gets 0.
    bool last = got < w.piece.size();
    if (source.text) {
      if (const void* mark = std::memchr(w.piece.data(), '\x1a', got)) {
        // The mark itself is left out; CopyFiles adds one at the end if end_mark asks for it.
        got = static_cast<size_t>(static_cast<const char*>(mark) - w.piece.data());
        last = true;
      }
    }
    if (got > 0) {
      if (FileError error = w.copy.WriteAt(w.written, w.piece.data(), got); error.failed()) {
        outcome = {CopyResult::kFailed, error, false, false};
        return outcome;
      }
      w.sum = AddToSum(w.sum, w.piece.data(), got);
    }
    offset += got;
    w.written += got;
    if (last) return outcome;
  }
}

// Reads the copy back and checks it against what was written.
CopyOutcome Verify(Writing& w) {
  CopyOutcome outcome;
  uint64_t sum = kEmptySum;
  for (uint64_t offset = 0; offset < w.written;) {
    size_t got = 0;
    if (FileError error = w.copy.ReadAt(offset, w.piece.data(), w.piece.size(), &got); error.failed()) {
      outcome = {CopyResult::kFailed, error, false, false};
      return outcome;
    }
    // A copy shorter than written would loop here without end; leaving early lets the sums differ
    // instead.
    if (got == 0) break;
    sum = AddToSum(sum, w.piece.data(), got);
    offset += got;
  }
  if (sum != w.sum) outcome = {CopyResult::kFailed, FileError{}, false, true};
  return outcome;
}

}  // namespace

FileError FileInTheMaking::Begin(FileSystem& files, const std::string& destination) {
  files_ = &files;
  destination_ = destination;
  return files.OpenTemporary(destination, &file_, &temporary_);
}

FileError FileInTheMaking::Commit() {
  // The temporary file stays open, and so held, until it has its new name.
  if (FileError error = file_->Sync(); error.failed()) return error;
  if (FileError error = files_->Rename(temporary_, destination_); error.failed()) return error;
  // Let go before the folder is synced: the temporary name is gone by now, so if that sync fails,
  // Abandon finds no file to remove. The destination is then already the new one.
  file_.reset();
  return files_->SyncFolder(destination_);
}

// Does nothing once Commit has renamed the file. There is no destructor that removes it, so each
// way out after Begin must go through Commit or Abandon.
void FileInTheMaking::Abandon() {
  // Removed while still held, so that no cleaner takes it meanwhile.
  if (file_) files_->Remove(temporary_);
  file_.reset();
}

CopyOutcome CopyFiles(FileSystem& files, const std::vector<CopySource>& sources, const std::string& destination,
                      const CopyOptions& options, Interrupts& stop) {
  FileInTheMaking copy;
  if (FileError error = copy.Begin(files, destination); error.failed())
    return CopyOutcome{CopyResult::kFailed, error, false, false};
  std::string piece(kCopyPiece, '\0');
  Writing w{copy.file(), piece};
  // Starts as kCopied, so an empty list of sources gives an empty copy.
  CopyOutcome outcome;
  for (const CopySource& source : sources) {
    outcome = CopyOne(source, w, stop);
    if (outcome.result != CopyResult::kCopied) break;
  }
  if (outcome.result == CopyResult::kCopied && options.end_mark) {
    if (FileError error = w.copy.WriteAt(w.written, "\x1a", 1); error.failed()) {
      outcome = {CopyResult::kFailed, error, false, false};
    } else {
      // The mark is counted like any other byte, or Verify would miss it.
      w.sum = AddToSum(w.sum, "\x1a", 1);
      ++w.written;
    }
  }
  if (outcome.result == CopyResult::kCopied && options.verify) outcome = Verify(w);
  if (outcome.result == CopyResult::kCopied) {
    if (FileError error = copy.Commit(); error.failed()) {
      outcome = {CopyResult::kFailed, error, false, false};
    } else {
      return outcome;
    }
  }
  copy.Abandon();
  return outcome;
}

}  // namespace suite
