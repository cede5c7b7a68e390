// A file of fixed-length records numbered from 1. A record beyond the end
// reads as zero bytes; writing past the end lengthens the file, which is
// never shortened. Failures go to the error handler, which retries the step
// or ends the program.
//
// A queue may be read through a read-ahead window (kReadAhead).
//
// A file opened for reading only is read under a shared lock, as it may be
// another station's (an inventory file, the queue); a file opened for
// writing holds the lock it is opened with, none unless told: a report
// run's work files are held by the lock of the run (scan/run_lock.h).
//
// A work file may be held in memory (kInMemory): memory holds its records
// from the first on, read in as far as the run reaches into the file, and
// Close() writes them back, leaving the bytes that record-by-record access
// would have left, without a system call per record. What memory holds
// follows the records the run touches, never the size of the file. A normal end
// closes its files, so that a failed write-back ends the program through the
// error handler; when the program ends otherwise (the fatal path, a stop
// signal) the destructor writes back what it can, reporting nothing.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/devices.h"
#include "common/error_handler.h"
#include "common/record_fields.h"
#include "common/session.h"

namespace suite {

// The bytes that a file held in memory or a read-ahead window keeps. Room
// for a read is not filled before the read fills it, and room that must read
// as zero bytes is filled only where it may hold other bytes: room taken
// afresh from the allocator comes zeroed, so a work file that grows from
// nothing costs no pass over its bytes. Growing may move the bytes, as a
// string's growing does.
class HeldBytes {
 public:
  HeldBytes() = default;
  ~HeldBytes() { std::free(bytes_); }
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  char* data() { return bytes_; }
  const char* data() const { return bytes_; }
  size_t size() const { return size_; }
  void Reserve(size_t n) {
    if (n > capacity_) Grow(n);
  }
  // n bytes: those added are to be written over at once (a read).
  void ResizeForOverwrite(size_t n) {
    if (n > capacity_) Grow(n);
    size_ = n;
    zero_from_ = std::max(zero_from_, n);
  }
  // n bytes: those added read as zero bytes.
  void ResizeZeroed(size_t n) {
    if (n > capacity_) Grow(n);
    if (n > size_ && size_ < zero_from_) std::memset(bytes_ + size_, 0, std::min(n, zero_from_) - size_);
    size_ = n;
    zero_from_ = std::max(zero_from_, n);
  }
  void Append(const char* bytes, size_t n) {
    size_t at = size_;
    ResizeForOverwrite(at + n);
    std::memcpy(bytes_ + at, bytes, n);
  }

 private:
  void Grow(size_t n);

  char* bytes_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  // Every byte from here to capacity_ is zero: none has been written since
  // the room was taken.
  size_t zero_from_ = 0;
};

enum class Caching {
  kDirect,     // every read and write goes to the file
  kInMemory,   // the file in memory as far as it is used, written back at close
  kReadAhead,  // read-only: records come from a window of the file read in
               // one piece, so a sequential scan costs a read per window
};

class RecordFile {
 public:
  RecordFile(Session& s, const std::string& name, size_t record_length,
             OpenMode mode = OpenMode::kReadWrite, int location = 0,
             Caching caching = Caching::kDirect);
  RecordFile(Session& s, const std::string& name, size_t record_length, OpenMode mode, int location,
             Caching caching, FileLock lock);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Bytes the file does not hold read as beyond_end: zero bytes, or blanks
  // in a file of text records.
  Record Read(int64_t number, char beyond_end = '\0');
  // The same bytes without a copy, valid until the next read or write of
  // this file: a scan reads its fields in place this way.
  std::string_view View(int64_t number, char beyond_end = '\0') {
    // A scan's next record lies in the window read last, and a lookup's in
    // a file held in memory: taken without a call.
    if (number >= 1 && file_) {
      uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
      if (caching_ == Caching::kReadAhead && window_valid_ && offset >= window_offset_ &&
          offset + record_length_ <= window_offset_ + window_size_)
        return std::string_view(memory_.data() + (offset - window_offset_), record_length_);
      if (caching_ == Caching::kInMemory && offset + record_length_ <= memory_.size())
        return std::string_view(memory_.data() + offset, record_length_);
    }
    return ViewElsewhere(number, beyond_end);
  }
  // The record `number` and the whole records after it that memory holds
  // at once (the read-ahead window, or the file held in memory), read in as
  // View reads it when it is not there: a scan walks them without a call
  // per record. A multiple of the record length, valid as View's bytes.
  std::string_view WholeRecordsFrom(int64_t number);
  void Write(int64_t number, const Record& record) {
    // Without a call: a record already held, as a cleared file's are when
    // the run fills them, is written where it lies; the next record after
    // those held, as a file is filled from its first record on, is added at
    // the end, with nothing before it to read.
    if (caching_ == Caching::kInMemory && number >= 1 && file_ && record.size() == record_length_) {
      uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
      if (offset + record_length_ <= memory_.size()) {
        std::memcpy(memory_.data() + offset, record.data(), record_length_);
        MarkDirty(offset);
        return;
      }
      if (offset == memory_.size()) {
        MarkDirty(offset);
        memory_.Append(record.data(), record_length_);
        return;
      }
    }
    WriteElsewhere(number, record);
  }
  size_t record_length() const { return record_length_; }
  // The bytes of records 1 to count of a file held in memory, to be changed
  // in place: they count as written, and stay where they lie until the file
  // is next read or written past them. Null when the file is not held in
  // memory or does not hold those records whole.
  char* HeldRecords(int64_t count);
  // On the way out of a run that the fatal path or a stop signal ends: puts
  // bytes at a 1-based position of a record as far as it can, in one try,
  // neither asking for a stop nor calling the error handler, whose end would
  // take the place of the one under way. A file held in memory takes them
  // there, for the destructor to write back.
  void WriteOnWayOut(int64_t number, size_t position, std::string_view bytes);
  // Adds value to the 8-byte real at a 1-based position of the record; in a
  // file held in memory the sum is changed where it lies, with no record
  // decoded or copied.
  void AddToDouble(int64_t number, size_t position, double value) {
    // A record of a file held in memory, the case of every sale: no call.
    uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
    if (caching_ == Caching::kInMemory && number >= 1 && file_ && offset + record_length_ <= memory_.size()) {
      char* field = memory_.data() + offset + position - 1;
      PutDouble(field, GetDouble(std::string_view(field, 8), 1) + value);
      MarkDirty(offset);
      return;
    }
    AddToDoubleElsewhere(number, position, value);
  }
  // Records in the file, a partial last record counting as one. A file
  // opened for reading only is measured once, when it is opened.
  int64_t RecordCount() {
    // A file opened for reading only, as every lookup's is: no call.
    if (read_only_) return static_cast<int64_t>((read_only_size_ + record_length_ - 1) / record_length_);
    return static_cast<int64_t>((SizeInBytes() + record_length_ - 1) / record_length_);
  }
  // Whole records in the file: a partial last record is left out.
  int64_t WholeRecordCount();
  // Room in memory for records 1 to count of a file held in memory, about
  // to be written one after the other: the records then go where they
  // stay, never copied as memory grows. What the file holds is unchanged.
  void Reserve(int64_t count) {
    if (caching_ == Caching::kInMemory && count > 0) memory_.Reserve(static_cast<size_t>(count) * record_length_);
  }
  // Sets records first to last to `byte` in every position, as writing
  // each would, the last first (a file on disk then grows to its length
  // once). A file held in memory takes them in one piece, without reading
  // the file's bytes they replace.
  void FillRecords(int64_t first, int64_t last, char byte);
  // Writes back what is held in memory and closes; a failure goes to the
  // error handler.
  void Close();

 private:
  void WriteBack();
  void WriteElsewhere(int64_t number, const Record& record);
  // Reads into memory the file's bytes up to `end` that it does not hold
  // yet, in whole records and at least a piece at a time (kInMemory).
  void Hold(uint64_t end) {
    if (end > memory_.size() && memory_.size() < unheld_end_) HoldMore(end);
  }
  void HoldMore(uint64_t end);
  uint64_t SizeInBytes();
  std::string_view ViewElsewhere(int64_t number, char beyond_end);
  std::string_view ViewThroughWindow(uint64_t offset, char beyond_end);
  // Copies what the file holds of a record into scratch_, beyond_end after it.
  std::string_view PartialRecord(const char* bytes, uint64_t available, char beyond_end);
  void MarkDirty(uint64_t offset) {
    if (dirty_begin_ == dirty_end_) {
      dirty_begin_ = offset;
      dirty_end_ = offset + record_length_;
    } else {
      dirty_begin_ = std::min(dirty_begin_, offset);
      dirty_end_ = std::max(dirty_end_, offset + record_length_);
    }
  }
  void AddToDoubleElsewhere(int64_t number, size_t position, double value);

  Session& s_;
  std::string name_;
  size_t record_length_;
  int location_;
  Caching caching_;
  std::unique_ptr<FileHandle> file_;
  HeldBytes memory_;            // the file's first bytes, or the read-ahead window
  // kInMemory: the file's bytes from memory_.size() to here are on disk only.
  uint64_t unheld_end_ = 0;
  uint64_t window_offset_ = 0;  // where the read-ahead window starts
  size_t window_size_ = 0;      // bytes of memory_ that the last read filled
  bool window_valid_ = false;
  std::string scratch_;         // one record, for a record not held whole
  bool read_only_ = false;
  uint64_t read_only_size_ = 0;  // measured at open for read-only files
  uint64_t dirty_begin_ = 0;    // byte range written since the last write-back
  uint64_t dirty_end_ = 0;
};

// Rewrites records of a file in one piece: the file holds the old records
// or the new ones, never a mixture, also after a crash or a full disk;
// every other byte of the file stays as it was. The file is copied a piece
// at a time beside itself, whatever its size.
// The old file is held under an exclusive lock from its reading to its
// replacement, so that no reader that locks is reading it meanwhile and no
// other writer's records are lost.
void ReplaceRecords(Session& s, const std::string& name, size_t record_length,
                    const std::vector<std::pair<int64_t, Record>>& records, int location = 0);

}  // namespace suite
