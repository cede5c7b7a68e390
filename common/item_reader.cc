#include "common/item_reader.h"

#include <cerrno>

#include "common/error_codes.h"
#include "common/error_handler.h"

namespace suite {

ItemReader::ItemReader(Session& s, const std::string& name, int location)
    : s_(s), name_(name), location_(location) {
  for (;;) {
    bool exists = s_.env.files->Exists(name);
    int code = exists ? kOk : kFileNotFound;
    std::unique_ptr<FileHandle> file;
    uint64_t size = 0;
    size_t got = 0;
    if (code == kOk) code = s_.env.files->Open(name, OpenMode::kReadOnly, &file);
    if (code == kOk) code = file->Size(&size);
    if (code == kOk) {
      text_.assign(size, '\0');
      code = file->ReadAt(0, text_.data(), text_.size(), &got);
      text_.resize(got);
    }
    if (code == kOk) break;
    int reason = exists ? s_.env.files->LastSystemError() : ENOENT;
    HandleError(s_, code, location_, DescribeFailure("reading", name, reason));
  }
  // A DOS end-of-file mark ends the text.
  size_t eof_mark = text_.find('\x1a');
  if (eof_mark != std::string::npos) text_.resize(eof_mark);
}

void ItemReader::SkipBlanks() {
  while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
}

bool ItemReader::AtEnd() const {
  if (after_comma_) return false;  // an empty item is still to come
  size_t i = at_;
  while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' || text_[i] == '\n')) ++i;
  return i >= text_.size();
}

std::string_view ItemReader::NextInPlace() {
  if (after_comma_) {
    SkipBlanks();
  } else {
    // Blank lines between items count for nothing.
    while (!AtEnd() && (text_[at_] == '\r' || text_[at_] == '\n' || text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (AtEnd()) {
      HandleError(s_, kInputPastEnd, location_, DescribeFailure("reading", name_, 0));
      return {};
    }
    SkipBlanks();
  }
  after_comma_ = false;
  std::string_view item;
  if (at_ >= text_.size()) return item;  // the text ends right after a comma
  if (text_[at_] == '"') {
    size_t close = text_.find('"', at_ + 1);
    if (close == std::string::npos) close = text_.size();
    item = std::string_view(text_).substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n') ++at_;
  } else {
    // The item ends at a comma or a line end (a plain loop: a search for
    // any of three characters costs a search of the three per character).
    size_t end = at_;
    while (end < text_.size() && text_[end] != ',' && text_[end] != '\r' && text_[end] != '\n') ++end;
    // Without its trailing blanks.
    size_t last = end;
    while (last > at_ && (text_[last - 1] == ' ' || text_[last - 1] == '\t')) --last;
    item = std::string_view(text_).substr(at_, last - at_);
    at_ = end;
  }
  // Step over the separator: a comma, or a line end (CR LF or LF).
  if (at_ < text_.size() && text_[at_] == ',') {
    ++at_;
    after_comma_ = true;
  } else {
    if (at_ < text_.size() && text_[at_] == '\r') ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
  }
  return item;
}

}  // namespace suite
