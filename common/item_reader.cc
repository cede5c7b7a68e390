#include "common/item_reader.h"

#include <cerrno>
#include <cstring>

#include "common/error_codes.h"
#include "common/error_handler.h"

namespace suite {

ItemReader::ItemReader(Session& s, const std::string& name, int location)
    : s_(s), name_(name), location_(location) {
  for (;;) {
    // Opened for reading only, a missing file would read as empty.
    FileError error = s_.env.files->Exists(name) ? FileError{} : FileError{kFileNotFound, ENOENT, name};
    std::unique_ptr<FileHandle> file;
    uint64_t size = 0;
    size_t got = 0;
    if (!error.failed()) error = s_.env.files->Open(name, OpenMode::kReadOnly, FileLock::kShared, &file);
    if (!error.failed()) error = file->Size(&size);
    if (!error.failed()) {
      text_.assign(size, '\0');
      error = file->ReadAt(0, text_.data(), text_.size(), &got);
      text_.resize(got);
    }
    if (!error.failed()) break;
    HandleFileError(s_, error, "reading", location_);
  }
  // A DOS end-of-file mark ends the text.
  size_t eof_mark = text_.find('\x1a');
  if (eof_mark != std::string::npos) text_.resize(eof_mark);
}

bool ItemReader::AtEnd() const {
  if (after_comma_) return false;  // an empty item is still to come
  size_t i = at_;
  while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' || text_[i] == '\n')) ++i;
  return i >= text_.size();
}

// Walks the text with pointers of its own and puts the position back once:
// every entry of the PLU list passes here 28 times.
std::string_view ItemReader::NextInPlace() {
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* p = begin + at_;
  if (!after_comma_) {
    // Blank lines between items count for nothing.
    const char* q = p;
    while (q < end && (*q == '\r' || *q == '\n' || *q == ' ' || *q == '\t')) ++q;
    if (q == end) {
      HandleError(s_, kInputPastEnd, location_, DescribeFailure("reading", name_, 0));
      return {};
    }
    p = q;
  }
  while (p < end && (*p == ' ' || *p == '\t')) ++p;  // leading blanks
  after_comma_ = false;
  std::string_view item;
  if (p < end && *p == '"') {
    const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
    if (close == nullptr) close = end;
    item = std::string_view(p + 1, static_cast<size_t>(close - p - 1));
    p = close == end ? end : close + 1;
    while (p < end && *p != ',' && *p != '\n') ++p;
  } else {
    // The item ends at a comma or a line end (a plain loop: a search for
    // any of three characters costs a search of the three per character).
    const char* stop = p;
    while (stop < end && *stop != ',' && *stop != '\r' && *stop != '\n') ++stop;
    // Without its trailing blanks.
    const char* last = stop;
    while (last > p && (last[-1] == ' ' || last[-1] == '\t')) --last;
    item = std::string_view(p, static_cast<size_t>(last - p));
    p = stop;
  }
  // Step over the separator: a comma, or a line end (CR LF or LF).
  if (p < end && *p == ',') {
    ++p;
    after_comma_ = true;
  } else {
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
  }
  at_ = static_cast<size_t>(p - begin);
  return item;
}

}  // namespace suite
