#include "common/item_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/error_codes.h"
#include "common/error_handler.h"

namespace suite {
namespace {

// As large as the reads of cat: the text costs about what reading it does.
constexpr size_t kReadBytes = 128 * 1024;

}  // namespace

ItemReader::ItemReader(Session& s, const std::string& name, size_t longest_item, int location)
    : s_(s),
      name_(name),
      location_(location),
      longest_item_(longest_item),
      // Room for the longest item with a CR LF after it, so that a whole item
      // always fits once the bytes before it are dropped.
      buffer_(std::max(kReadBytes, longest_item + 2), '\0') {
  for (;;) {
    // Opened for reading only, a missing file would read as empty.
    FileError error = s_.env.files->Exists(name) ? FileError{} : FileError{kFileNotFound, ENOENT, name};
    if (!error.failed()) error = s_.env.files->Open(name, OpenMode::kReadOnly, &file_);
    if (!error.failed()) break;
    HandleFileError(s_, error, "reading", location_);
  }
  ReadMore();
}

bool ItemReader::ReadMore() {
  if (text_ended_) return false;
  std::memmove(buffer_.data(), buffer_.data() + at_, held_ - at_);
  held_ -= at_;
  at_ = 0;
  size_t got = 0;
  for (;;) {
    FileError error = file_->ReadAt(offset_, buffer_.data() + held_, buffer_.size() - held_, &got);
    if (!error.failed()) break;
    HandleFileError(s_, error, "reading", location_);
  }
  offset_ += got;
  // A DOS end-of-file mark ends the text.
  const void* mark = std::memchr(buffer_.data() + held_, '\x1a', got);
  if (mark != nullptr) {
    got = static_cast<size_t>(static_cast<const char*>(mark) - (buffer_.data() + held_));
    text_ended_ = true;
  }
  if (got == 0) text_ended_ = true;
  held_ += got;
  return true;
}

void ItemReader::SkipBlanks(bool line_ends) {
  for (;;) {
    const char* p = buffer_.data() + at_;
    const char* const end = buffer_.data() + held_;
    while (p < end && (*p == ' ' || *p == '\t' || (line_ends && (*p == '\r' || *p == '\n')))) ++p;
    at_ = static_cast<size_t>(p - buffer_.data());
    if (p < end || !ReadMore()) return;
  }
}

bool ItemReader::AtEnd() {
  if (after_comma_) return false;  // an empty item is still to come
  SkipBlanks(true);
  return at_ == held_;
}

void ItemReader::Fail() {
  HandleError(s_, kInputPastEnd, location_, DescribeFailure("reading", name_, 0));
  // Should the handler come back, the text counts as read.
  at_ = held_;
  text_ended_ = true;
  after_comma_ = false;
}

// Every entry of the PLU list passes here 28 times: the item is found with
// pointers of its own, and the position put back once.
ItemReader::Scan ItemReader::ScanItem(std::string_view* item) {
  const char* const begin = buffer_.data();
  const char* const end = begin + held_;
  const char* const start = begin + at_;
  const bool more = !text_ended_;  // bytes past end may still come
  const char* p = start;
  const char* extent_end;  // where the item's bytes end, for their count
  if (p < end && *p == '"') {
    const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
    if (close == nullptr && more) return end - start > static_cast<ptrdiff_t>(longest_item_) ? Scan::kTooLong : Scan::kNeedsMore;
    if (close == nullptr) close = end;
    *item = std::string_view(p + 1, static_cast<size_t>(close - p - 1));
    p = close == end ? end : close + 1;
    while (p < end && *p != ',' && *p != '\n') ++p;
    // The CR of a CR LF is the line end's, not the item's.
    extent_end = p > close && p[-1] == '\r' ? p - 1 : p;
  } else {
    // The item ends at a comma or a line end (a plain loop: a search for
    // any of three characters costs a search of the three per character).
    const char* stop = p;
    while (stop < end && *stop != ',' && *stop != '\r' && *stop != '\n') ++stop;
    // Without its trailing blanks.
    const char* last = stop;
    while (last > p && (last[-1] == ' ' || last[-1] == '\t')) --last;
    *item = std::string_view(p, static_cast<size_t>(last - p));
    p = extent_end = stop;
  }
  if (extent_end - start > static_cast<ptrdiff_t>(longest_item_)) return Scan::kTooLong;
  if (p == end && more) return Scan::kNeedsMore;
  // Step over the separator: a comma, or a line end (CR LF or LF).
  if (p < end && *p == ',') {
    ++p;
    after_comma_ = true;
  } else {
    if (p < end && *p == '\r') {
      if (p + 1 == end && more) return Scan::kNeedsMore;  // a LF may follow
      ++p;
    }
    if (p < end && *p == '\n') ++p;
  }
  at_ = static_cast<size_t>(p - begin);
  return Scan::kItem;
}

std::string_view ItemReader::NextInPlace() {
  // Blank lines between items count for nothing.
  SkipBlanks(!after_comma_);
  if (!after_comma_ && at_ == held_) {
    Fail();
    return {};
  }
  after_comma_ = false;
  std::string_view item;
  for (;;) {
    Scan scan = ScanItem(&item);
    if (scan == Scan::kItem) return item;
    if (scan == Scan::kTooLong) {
      Fail();
      return {};
    }
    ReadMore();
  }
}

}  // namespace suite
