#include "common/record_file.h"

#include <algorithm>

#include "common/error_handler.h"
#include "common/keys.h"

namespace suite {
namespace {

constexpr size_t kReadAheadBytes = 64 * 1024;

}  // namespace

RecordFile::RecordFile(Session& s, const std::string& name, size_t record_length, OpenMode mode,
                       int location, Caching caching)
    : s_(s), name_(name), record_length_(record_length), location_(location), caching_(caching) {
  for (;;) {
    int code = s_.env.files->Open(name, mode, &file_);
    if (code == 0) break;
    HandleError(s_, code, location_, Failed("opening"));
  }
  if (caching_ == Caching::kInMemory) {
    for (;;) {
      uint64_t size = 0;
      size_t got = 0;
      int code = file_->Size(&size);
      if (code == 0) {
        memory_.assign(size, '\0');
        code = file_->ReadAt(0, memory_.data(), memory_.size(), &got);
        memory_.resize(got);
      }
      if (code == 0) break;
      HandleError(s_, code, location_, Failed("reading"));
    }
  }
  if (mode == OpenMode::kReadOnly) {
    read_only_size_ = SizeInBytes();
    read_only_ = true;
  }
}

RecordFile::~RecordFile() {
  // The fatal path unwinds through here: written records must stay. A
  // failure now can no longer be reported.
  try {
    Close();
  } catch (...) {
  }
}

Record RecordFile::Read(int64_t number, char beyond_end) {
  Record record(record_length_, beyond_end);
  if (number < 1 || !file_) return record;
  uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
  if (caching_ == Caching::kInMemory) {
    if (offset < memory_.size())
      memory_.copy(record.data(), std::min<uint64_t>(record_length_, memory_.size() - offset), offset);
    return record;
  }
  if (caching_ == Caching::kReadAhead) return ReadThroughWindow(offset, record);
  CheckInterrupt(s_);
  for (;;) {
    size_t got = 0;
    int code = file_->ReadAt(offset, record.data(), record_length_, &got);
    if (code == 0) break;
    HandleError(s_, code, location_, Failed("reading"));
  }
  return record;
}

Record RecordFile::ReadThroughWindow(uint64_t offset, Record& record) {
  bool inside = window_valid_ && offset >= window_offset_ &&
                offset + record_length_ <= window_offset_ + memory_.size();
  // A window that ended short of a whole record reached the end of the file.
  bool past_short_window = window_valid_ && offset >= window_offset_ &&
                           memory_.size() < kReadAheadBytes &&
                           offset >= window_offset_ + memory_.size();
  if (!inside && !past_short_window) {
    CheckInterrupt(s_);
    size_t window = std::max<size_t>(kReadAheadBytes, record_length_);
    for (;;) {
      memory_.assign(window, '\0');
      size_t got = 0;
      int code = file_->ReadAt(offset, memory_.data(), window, &got);
      if (code == 0) {
        memory_.resize(got);
        break;
      }
      HandleError(s_, code, location_, Failed("reading"));
    }
    window_offset_ = offset;
    window_valid_ = true;
  }
  if (offset >= window_offset_ && offset < window_offset_ + memory_.size())
    memory_.copy(record.data(), std::min<uint64_t>(record_length_, window_offset_ + memory_.size() - offset),
                 offset - window_offset_);
  return record;
}

void RecordFile::Write(int64_t number, const Record& record) {
  if (number < 1 || !file_ || caching_ == Caching::kReadAhead) return;
  Record bytes = record;
  bytes.resize(record_length_, ' ');
  uint64_t offset = static_cast<uint64_t>(number - 1) * record_length_;
  if (caching_ == Caching::kInMemory) {
    if (memory_.size() < offset + record_length_) memory_.resize(offset + record_length_, '\0');
    memory_.replace(offset, record_length_, bytes);
    if (dirty_begin_ == dirty_end_) {
      dirty_begin_ = offset;
      dirty_end_ = offset + record_length_;
    } else {
      dirty_begin_ = std::min(dirty_begin_, offset);
      dirty_end_ = std::max(dirty_end_, offset + record_length_);
    }
    return;
  }
  CheckInterrupt(s_);
  for (;;) {
    int code = file_->WriteAt(offset, bytes.data(), bytes.size());
    if (code == 0) break;
    HandleError(s_, code, location_, Failed("writing"));
  }
}

uint64_t RecordFile::SizeInBytes() {
  if (read_only_) return read_only_size_;
  if (caching_ == Caching::kInMemory) return memory_.size();
  uint64_t size = 0;
  for (;;) {
    int code = file_->Size(&size);
    if (code == 0) break;
    HandleError(s_, code, location_, Failed("measuring"));
  }
  return size;
}

int64_t RecordFile::RecordCount() {
  return static_cast<int64_t>((SizeInBytes() + record_length_ - 1) / record_length_);
}

int64_t RecordFile::WholeRecordCount() {
  return static_cast<int64_t>(SizeInBytes() / record_length_);
}

void RecordFile::WriteBack() {
  while (dirty_begin_ != dirty_end_) {
    int code = file_->WriteAt(dirty_begin_, memory_.data() + dirty_begin_, dirty_end_ - dirty_begin_);
    if (code == 0) {
      dirty_begin_ = dirty_end_ = 0;
      break;
    }
    HandleError(s_, code, location_, Failed("writing"));
  }
}

namespace {

// The whole file, or an error number.
int ReadWholeFile(FileSystem& files, const std::string& name, std::string* bytes) {
  std::unique_ptr<FileHandle> file;
  int code = files.Open(name, OpenMode::kReadWrite, &file);
  uint64_t size = 0;
  if (code == 0) code = file->Size(&size);
  if (code == 0) {
    bytes->assign(size, '\0');
    size_t got = 0;
    code = file->ReadAt(0, bytes->data(), bytes->size(), &got);
    bytes->resize(got);
  }
  return code;
}

}  // namespace

void ReplaceRecords(Session& s, const std::string& name, size_t record_length,
                    const std::vector<std::pair<int64_t, Record>>& records, int location) {
  for (;;) {
    std::string bytes;
    int code = ReadWholeFile(*s.env.files, name, &bytes);
    if (code == 0) {
      for (const auto& [number, record] : records) {
        size_t offset = static_cast<size_t>(number - 1) * record_length;
        if (bytes.size() < offset + record_length) bytes.resize(offset + record_length, '\0');
        Record r = record;
        r.resize(record_length, ' ');
        bytes.replace(offset, record_length, r);
      }
      code = s.env.files->ReplaceWhole(name, bytes);
    }
    if (code == 0) return;
    HandleError(s, code, location, DescribeFailure("replacing", name, s.env.files->LastSystemError()));
  }
}

std::string RecordFile::Failed(const char* action) const {
  return DescribeFailure(action, name_, s_.env.files->LastSystemError());
}

void RecordFile::Close() {
  if (!file_) return;
  if (caching_ == Caching::kInMemory) WriteBack();
  file_.reset();
}

}  // namespace suite
