#include "common/record_file.h"

#include <algorithm>
#include <cstring>

#include "common/error_handler.h"
#include "common/keys.h"

namespace suite {
namespace {

// As large as the reads of cat: a scan costs about what reading the file does.
constexpr size_t kReadAheadBytes = 128 * 1024;

}  // namespace

RecordFile::RecordFile(Session& s, const std::string& name, size_t record_length, OpenMode mode,
                       int location, Caching caching)
    : s_(s), name_(name), record_length_(record_length), location_(location), caching_(caching) {
  for (;;) {
    FileError error = s_.env.files->Open(name, mode, &file_);
    if (!error.failed()) break;
    HandleFileError(s_, error, "opening", location_);
  }
  if (caching_ == Caching::kInMemory) {
    for (;;) {
      uint64_t size = 0;
      size_t got = 0;
      FileError error = file_->Size(&size);
      if (!error.failed()) {
        memory_.assign(size, '\0');
        error = file_->ReadAt(0, memory_.data(), memory_.size(), &got);
        memory_.resize(got);
      }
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
    if (offset + record_length_ <= memory_.size()) return std::string_view(memory_).substr(offset, record_length_);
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
    // The buffer is sized once; each window reads over it.
    size_t window = std::max<size_t>(kReadAheadBytes, record_length_);
    if (memory_.size() != window) memory_.assign(window, '\0');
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
    return std::string_view(memory_).substr(offset - window_offset_, record_length_);
  if (offset >= window_offset_ && offset < window_end)
    return PartialRecord(memory_.data() + (offset - window_offset_), window_end - offset, beyond_end);
  return PartialRecord(nullptr, 0, beyond_end);
}

void RecordFile::Write(int64_t number, const Record& record) {
  if (number < 1 || !file_ || caching_ == Caching::kReadAhead) return;
  uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
  size_t given = std::min(record.size(), record_length_);
  if (caching_ == Caching::kInMemory) {
    if (memory_.size() < offset + record_length_) memory_.resize(offset + record_length_, '\0');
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

char* RecordFile::HeldRecords(int64_t count) {
  uint64_t size = static_cast<uint64_t>(std::max<int64_t>(count, 0)) * record_length_;
  if (caching_ != Caching::kInMemory || !file_ || size > memory_.size()) return nullptr;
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
  if (caching_ == Caching::kInMemory) {
    // As Write does: the file grows by whole records.
    if (memory_.size() < offset + record_length_) memory_.resize(offset + record_length_, '\0');
    std::memcpy(memory_.data() + offset + position - 1, bytes.data(), bytes.size());
    MarkDirty(offset);
    return;
  }
  file_->WriteAt(offset + position - 1, bytes.data(), bytes.size());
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
  if (memory_.size() < offset + record_length_) memory_.resize(offset + record_length_, '\0');
  AddToDouble(number, position, value);
}

uint64_t RecordFile::SizeInBytes() {
  if (read_only_) return read_only_size_;
  if (caching_ == Caching::kInMemory) return memory_.size();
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

// The whole file, or what failed.
FileError ReadWholeFile(FileSystem& files, const std::string& name, std::string* bytes) {
  std::unique_ptr<FileHandle> file;
  FileError error = files.Open(name, OpenMode::kReadWrite, &file);
  uint64_t size = 0;
  if (!error.failed()) error = file->Size(&size);
  if (!error.failed()) {
    bytes->assign(size, '\0');
    size_t got = 0;
    error = file->ReadAt(0, bytes->data(), bytes->size(), &got);
    bytes->resize(got);
  }
  return error;
}

}  // namespace

void ReplaceRecords(Session& s, const std::string& name, size_t record_length,
                    const std::vector<std::pair<int64_t, Record>>& records, int location) {
  for (;;) {
    std::string bytes;
    FileError error = ReadWholeFile(*s.env.files, name, &bytes);
    if (!error.failed()) {
      for (const auto& [number, record] : records) {
        size_t offset = static_cast<size_t>(number - 1) * record_length;
        if (bytes.size() < offset + record_length) bytes.resize(offset + record_length, '\0');
        Record r = record;
        r.resize(record_length, ' ');
        bytes.replace(offset, record_length, r);
      }
      error = s.env.files->ReplaceWhole(name, bytes);
    }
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
