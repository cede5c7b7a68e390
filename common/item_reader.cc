#include "common/item_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/error_codes.h"
#include "common/error_handler.h"
#include "common/plain_line.h"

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
      // Room for twice the longest item with a CR LF after it: a whole item
      // always fits once the bytes before it are dropped, and a refill reads
      // at least as much as it keeps.
      buffer_(std::max(kReadBytes, 2 * (longest_item + 2)), '\0') {
  for (;;) {
    // Opened for reading only, a missing file would read as empty.
    FileError error = s_.env.files->Exists(name) ? FileError{} : FileError{kFileNotFound, ENOENT, name};
    if (!error.failed()) error = s_.env.files->Open(name, OpenMode::kReadOnly, FileLock::kShared, &file_);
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
  refill_after_ = text_ended_ ? PTRDIFF_MAX
                              : static_cast<ptrdiff_t>(held_) - static_cast<ptrdiff_t>(longest_item_ + 2);
  return true;
}

bool ItemReader::AtEndElsewhere() {
  if (after_comma_) return false;  // an empty item is still to come
  for (;;) {
    const char* p = buffer_.data() + at_;
    const char* const end = buffer_.data() + held_;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    at_ = static_cast<size_t>(p - buffer_.data());
    if (p < end) return false;
    if (!ReadMore()) return true;
  }
}

void ItemReader::Fail() {
  HandleError(s_, kInputPastEnd, location_, DescribeFailure("reading", name_, 0));
  // Should the handler come back, the text counts as read.
  at_ = held_;
  text_ended_ = true;
  refill_after_ = PTRDIFF_MAX;
  after_comma_ = false;
}

// Every entry of the PLU list passes here 28 times: the item is found with
// pointers of its own, and the position put back once. Before an item is
// looked at, the bytes held reach at least as far as the longest item with
// a CR LF, or to the end of the text: an item that runs past them is too
// long, and a line end is always held whole.
__attribute__((always_inline)) inline std::string_view ItemReader::TakeItem() {
  const char* const begin = buffer_.data();  // the buffer never moves
  const char* p;
  for (;;) {
    const char* const end = begin + held_;
    p = begin + at_;
    // Blank lines between items count for nothing; leading blanks are no
    // part of an item.
    if (!after_comma_)
      while (p < end && (*p == '\r' || *p == '\n' || *p == ' ' || *p == '\t')) ++p;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p - begin <= refill_after_) break;
    at_ = static_cast<size_t>(p - begin);
    ReadMore();
  }
  const char* const end = begin + held_;
  if (p == end && !after_comma_) {
    Fail();
    return {};
  }
  const char* const start = p;
  const char* extent_end;  // where the item's bytes end, for their count
  std::string_view item;
  if (p < end && *p == '"') {
    const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
    if (close == nullptr) close = end;
    item = std::string_view(p + 1, static_cast<size_t>(close - p - 1));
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
    item = std::string_view(p, static_cast<size_t>(last - p));
    p = extent_end = stop;
  }
  if (extent_end - start > static_cast<ptrdiff_t>(longest_item_)) {
    Fail();
    return {};
  }
  // Step over the separator: a comma, or a line end (CR LF or LF).
  bool comma = p < end && *p == ',';
  if (comma) {
    ++p;
  } else {
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
  }
  after_comma_ = comma;
  at_ = static_cast<size_t>(p - begin);
  return item;
}

std::string_view ItemReader::NextInPlace() { return TakeItem(); }

void ItemReader::SkipItems(int count) {
  for (int i = 0; i < count; ++i) TakeItem();
}

bool ItemReader::TakePlainLine(int count, std::string_view* items, int kept) {
  // Mid-line, the next item may be the empty one after a comma.
  if (after_comma_) return false;
  const char* const begin = buffer_.data();
  const char* const start = begin + at_;
  // A line longer than the longest item may hold one too long: the item
  // reader decides. So the search for its end goes no further than that.
  const size_t searched = std::min(held_ - at_, longest_item_ + 2);
  const char* line_end = static_cast<const char*>(std::memchr(start, '\n', searched));
  if (line_end == nullptr) return false;
  const char* content_end = line_end > start && line_end[-1] == '\r' ? line_end - 1 : line_end;
  if (static_cast<size_t>(content_end - start) > longest_item_) return false;
  // Bytes past those held are the buffer's too.
  const size_t readable_after = buffer_.size() - static_cast<size_t>(content_end - begin);
  if (!SplitPlainLine(std::string_view(start, static_cast<size_t>(content_end - start)), readable_after, count,
                      items, kept))
    return false;
  at_ = static_cast<size_t>(line_end + 1 - begin);
  return true;
}

}  // namespace suite
