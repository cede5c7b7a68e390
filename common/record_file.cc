#include "common/record_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/error_handler.h"
#include "common/keys.h"

namespace suite {
namespace {

// As large as the reads of cat: a scan costs about what reading the file does.
constexpr size_t kReadAheadBytes = 128 * 1024;
// A file held in memory is read in as far as the run reaches into it, in
// pieces of at least this size: a walk costs a read per piece, and the
// records past the last one the run touches are never held.
constexpr uint64_t kHoldAheadBytes = 1024 * 1024;

// The lock a file is opened with when its opener names none.
FileLock LockFor(OpenMode mode) { return mode == OpenMode::kReadWrite ? FileLock::kNone : FileLock::kShared; }

}  // namespace

void HeldBytes::Grow(size_t n) {
  size_t capacity = std::max(n, 2 * capacity_);
  if (size_ == 0) {
    // Nothing to keep: zeroed room, which the allocator takes from the
    // system without filling it when it is large.
    std::free(bytes_);
    bytes_ = static_cast<char*>(std::calloc(capacity, 1));
    zero_from_ = 0;
  } else {
    bytes_ = static_cast<char*>(std::realloc(bytes_, capacity));
    zero_from_ = capacity;  // the room added holds anything
  }
  if (bytes_ == nullptr) throw std::bad_alloc();
  capacity_ = capacity;
}

RecordFile::RecordFile(Session& s, const std::string& name, size_t record_length, OpenMode mode,
                       int location, Caching caching)
    : RecordFile(s, name, record_length, mode, location, caching, LockFor(mode)) {}

RecordFile::RecordFile(Session& s, const std::string& name, size_t record_length, OpenMode mode,
                       int location, Caching caching, FileLock lock)
    : s_(s), name_(name), record_length_(record_length), location_(location), caching_(caching) {
  for (;;) {
    FileError error = s_.env.files->Open(name, mode, lock, &file_);
    if (!error.failed()) break;
    HandleFileError(s_, error, "opening", location_);
  }
  if (caching_ == Caching::kInMemory) {
    for (;;) {
      FileError error = file_->Size(&unheld_end_);
      if (!error.failed()) break;
      HandleFileError(s_, error, "reading", location_);
    }
  }
  if (mode != OpenMode::kReadWrite) {
    read_only_size_ = SizeInBytes();
    read_only_ = true;
  }
}

RecordFile::~RecordFile() {
  // A normal end has closed the file. The fatal path and a stop signal
  // unwind through here instead: the records written so far go to disk as
  // far as they can, in one try and without the error handler, whose end
  // would be lost in a destructor.
  if (file_ && caching_ == Caching::kInMemory && dirty_begin_ != dirty_end_)
    file_->WriteAt(dirty_begin_, memory_.data() + dirty_begin_, dirty_end_ - dirty_begin_);
}

Record RecordFile::Read(int64_t number, char beyond_end) { return Record(View(number, beyond_end)); }

std::string_view RecordFile::PartialRecord(const char* bytes, uint64_t available, char beyond_end) {
  scratch_.assign(record_length_, beyond_end);
  if (available > 0) scratch_.replace(0, std::min<uint64_t>(available, record_length_), bytes,
                                      std::min<uint64_t>(available, record_length_));
  return scratch_;
}

std::string_view RecordFile::ViewElsewhere(int64_t number, char beyond_end) {
  if (number < 1 || !file_) return PartialRecord(nullptr, 0, beyond_end);
  uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
  if (caching_ == Caching::kInMemory) {
    Hold(offset + record_length_);
    if (offset + record_length_ <= memory_.size()) return std::string_view(memory_.data() + offset, record_length_);
    return offset < memory_.size() ? PartialRecord(memory_.data() + offset, memory_.size() - offset, beyond_end)
                                   : PartialRecord(nullptr, 0, beyond_end);
  }
  if (caching_ == Caching::kReadAhead) return ViewThroughWindow(offset, beyond_end);
  CheckInterrupt(s_);
  scratch_.assign(record_length_, beyond_end);
  for (;;) {
    size_t got = 0;
    FileError error = file_->ReadAt(offset, scratch_.data(), record_length_, &got);
    if (!error.failed()) break;
    HandleFileError(s_, error, "reading", location_);
  }
  return scratch_;
}

std::string_view RecordFile::WholeRecordsFrom(int64_t number) {
  std::string_view record = View(number);
  if (record.data() == scratch_.data()) return record;  // a record not held whole
  const char* held_end = caching_ == Caching::kReadAhead ? memory_.data() + window_size_
                         : caching_ == Caching::kInMemory ? memory_.data() + memory_.size()
                                                          : record.data() + record_length_;
  size_t whole = static_cast<size_t>(held_end - record.data()) / record_length_;
  return std::string_view(record.data(), whole * record_length_);
}

std::string_view RecordFile::ViewThroughWindow(uint64_t offset, char beyond_end) {
  uint64_t window_end = window_offset_ + window_size_;
  bool inside = window_valid_ && offset >= window_offset_ && offset + record_length_ <= window_end;
  // A window that ended short of a whole record reached the end of the file.
  bool past_short_window = window_valid_ && offset >= window_offset_ &&
                           window_size_ < memory_.size() && offset >= window_end;
  if (!inside && !past_short_window) {
    CheckInterrupt(s_);
    // The buffer is sized once; each window reads over it, and only the
    // bytes a read filled are ever looked at.
    size_t window = std::max<size_t>(kReadAheadBytes, record_length_);
    if (memory_.size() != window) memory_.ResizeForOverwrite(window);
    for (;;) {
      size_t got = 0;
      FileError error = file_->ReadAt(offset, memory_.data(), window, &got);
      if (!error.failed()) {
        window_size_ = got;
        break;
      }
      HandleFileError(s_, error, "reading", location_);
    }
    window_offset_ = offset;
    window_valid_ = true;
    window_end = window_offset_ + window_size_;
  }
  if (offset >= window_offset_ && offset + record_length_ <= window_end)
    return std::string_view(memory_.data() + (offset - window_offset_), record_length_);
  if (offset >= window_offset_ && offset < window_end)
    return PartialRecord(memory_.data() + (offset - window_offset_), window_end - offset, beyond_end);
  return PartialRecord(nullptr, 0, beyond_end);
}

void RecordFile::WriteElsewhere(int64_t number, const Record& record) {
  if (number < 1 || !file_ || caching_ == Caching::kReadAhead) return;
  uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
  size_t given = std::min(record.size(), record_length_);
  if (caching_ == Caching::kInMemory) {
    // The bytes before the record stay the file's.
    Hold(offset);
    if (memory_.size() < offset + record_length_) memory_.ResizeZeroed(offset + record_length_);
    // A short record is padded with blanks.
    char* at = memory_.data() + offset;
    std::memcpy(at, record.data(), given);
    std::memset(at + given, ' ', record_length_ - given);
    MarkDirty(offset);
    return;
  }
  Record bytes = record;
  bytes.resize(record_length_, ' ');
  CheckInterrupt(s_);
  for (;;) {
    FileError error = file_->WriteAt(offset, bytes.data(), bytes.size());
    if (!error.failed()) break;
    HandleFileError(s_, error, "writing", location_);
  }
}

void RecordFile::FillRecords(int64_t first, int64_t last, char byte) {
  if (first < 1 || last < first || !file_ || caching_ == Caching::kReadAhead) return;
  if (caching_ != Caching::kInMemory) {
    const Record filled(record_length_, byte);
    Write(last, filled);
    for (int64_t n = first; n < last; ++n) Write(n, filled);
    return;
  }
  uint64_t begin = static_cast<uint64_t>(first - 1) * record_length_;
  uint64_t end = static_cast<uint64_t>(last) * record_length_;
  // The bytes before the records stay the file's, as Write leaves them.
  Hold(begin);
  if (memory_.size() < begin) memory_.ResizeZeroed(begin);
  // The room added for the records holds zero bytes already, or is about
  // to be filled.
  uint64_t held = memory_.size();
  if (held < end) {
    if (byte == '\0') {
      memory_.ResizeZeroed(end);
    } else {
      memory_.ResizeForOverwrite(end);
      held = end;
    }
  }
  if (held > begin) std::memset(memory_.data() + begin, byte, std::min(held, end) - begin);
  MarkDirty(begin);
  MarkDirty(end - record_length_);
}

char* RecordFile::HeldRecords(int64_t count) {
  uint64_t size = static_cast<uint64_t>(std::max<int64_t>(count, 0)) * record_length_;
  if (caching_ != Caching::kInMemory || !file_ || size > SizeInBytes()) return nullptr;
  Hold(size);
  // Records 0 of a file that holds none are held as well: a place, not null.
  if (memory_.data() == nullptr) memory_.Reserve(record_length_);
  if (size > 0) {
    // The first and the last: the range written covers all between.
    MarkDirty(0);
    MarkDirty(size - record_length_);
  }
  return memory_.data();
}

void RecordFile::WriteOnWayOut(int64_t number, size_t position, std::string_view bytes) {
  if (number < 1 || !file_ || caching_ == Caching::kReadAhead) return;
  if (position < 1 || position - 1 + bytes.size() > record_length_) return;
  uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
  // Memory holds whole records or none. A record it does not hold, where
  // the file has bytes it does not hold either, is written where it lies:
  // the file's bytes are not to be read in now.
  bool held = offset < memory_.size() || memory_.size() >= unheld_end_;
  if (caching_ == Caching::kInMemory && held) {
    // As Write does: the file grows by whole records.
    if (memory_.size() < offset + record_length_) memory_.ResizeZeroed(offset + record_length_);
    std::memcpy(memory_.data() + offset + position - 1, bytes.data(), bytes.size());
    MarkDirty(offset);
    return;
  }
  file_->WriteAt(offset + position - 1, bytes.data(), bytes.size());
}

void RecordFile::HoldMore(uint64_t end) {
  uint64_t held = memory_.size();
  // Whole records up to a piece ahead, or the rest of the file.
  uint64_t wanted = std::max(end, held + kHoldAheadBytes);
  wanted = (wanted + record_length_ - 1) / record_length_ * record_length_;
  uint64_t upto = std::min(wanted, unheld_end_);
  memory_.ResizeForOverwrite(upto);
  size_t got = 0;
  for (;;) {
    FileError error = file_->ReadAt(held, memory_.data() + held, upto - held, &got);
    if (!error.failed()) break;
    HandleFileError(s_, error, "reading", location_);
  }
  if (got < upto - held) {
    // The file is shorter than it was when opened: what is gone reads as beyond its end.
    memory_.ResizeForOverwrite(held + got);
    unheld_end_ = memory_.size();
  }
}

void RecordFile::AddToDoubleElsewhere(int64_t number, size_t position, double value) {
  if (caching_ != Caching::kInMemory) {
    Record r = Read(number);
    PutDouble(r, position, GetDouble(r, position) + value);
    Write(number, r);
    return;
  }
  if (number < 1 || !file_) return;
  // A record past the end of a file held in memory: the file grows to hold
  // it, and the sum is then added where it lies.
  uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
  Hold(offset + record_length_);
  if (memory_.size() < offset + record_length_) memory_.ResizeZeroed(offset + record_length_);
  AddToDouble(number, position, value);
}

uint64_t RecordFile::SizeInBytes() {
  if (read_only_) return read_only_size_;
  if (caching_ == Caching::kInMemory) return std::max<uint64_t>(memory_.size(), unheld_end_);
  uint64_t size = 0;
  for (;;) {
    FileError error = file_->Size(&size);
    if (!error.failed()) break;
    HandleFileError(s_, error, "measuring", location_);
  }
  return size;
}

int64_t RecordFile::WholeRecordCount() {
  return static_cast<int64_t>(SizeInBytes() / record_length_);
}

void RecordFile::WriteBack() {
  while (dirty_begin_ != dirty_end_) {
    FileError error = file_->WriteAt(dirty_begin_, memory_.data() + dirty_begin_, dirty_end_ - dirty_begin_);
    if (!error.failed()) {
      dirty_begin_ = dirty_end_ = 0;
      break;
    }
    HandleFileError(s_, error, "writing", location_);
  }
}

namespace {

constexpr size_t kCopyPiece = 128 * 1024;

// Copies the file into a temporary file beside it, a piece at a time, puts
// the records over the copy and renames it over the file; what failed, if
// anything, with the temporary file removed.
FileError ReplaceRecordsOnce(FileSystem& files, const std::string& name, size_t record_length,
                             const std::vector<std::pair<int64_t, Record>>& records) {
  std::unique_ptr<FileHandle> file, copy;
  std::string temporary;
  FileError error = files.Open(name, OpenMode::kReadWrite, FileLock::kExclusive, &file);
  if (!error.failed()) error = files.OpenTemporary(name, &copy, &temporary);
  if (error.failed()) return error;
  std::string piece(kCopyPiece, '\0');
  for (uint64_t offset = 0; !error.failed();) {
    size_t got = 0;
    error = file->ReadAt(offset, piece.data(), piece.size(), &got);
    if (!error.failed() && got > 0) error = copy->WriteAt(offset, piece.data(), got);
    offset += got;
    if (got == 0) break;
  }
  // A record past the end lengthens the copy, with zero bytes between.
  for (const auto& [number, record] : records) {
    if (error.failed()) break;
    Record r = record;
    r.resize(record_length, ' ');
    error = copy->WriteAt(static_cast<uint64_t>(number - 1) * record_length, r.data(), r.size());
  }
  if (!error.failed()) error = copy->Sync();
  if (!error.failed()) {
    error = files.Rename(temporary, name);
    // Named after the file replaced, as the other failures are.
    if (error.failed()) error.file = name;
  }
  if (error.failed()) {
    // Removed while still held, so that no cleaner takes it meanwhile.
    files.Remove(temporary);
    return error;
  }
  return files.SyncFolder(name);
}

}  // namespace

void ReplaceRecords(Session& s, const std::string& name, size_t record_length,
                    const std::vector<std::pair<int64_t, Record>>& records, int location) {
  for (;;) {
    FileError error = ReplaceRecordsOnce(*s.env.files, name, record_length, records);
    if (!error.failed()) return;
    HandleFileError(s, error, "replacing", location);
  }
}

void RecordFile::Close() {
  if (!file_) return;
  if (caching_ == Caching::kInMemory) WriteBack();
  file_.reset();
}

}  // namespace suite
