#include "dos/batch_reader.h"

namespace suite {
namespace {

constexpr size_t kPiece = 8192;

}  // namespace

void BatchReader::Rewind() {
  held_.clear();
  at_ = 0;
  offset_ = 0;
  ended_ = false;
}

bool BatchReader::ReadMore() {
  // What was handed out already is let go first: held_ stays within a line
  // and a piece.
  held_.erase(0, at_);
  offset_ += at_;
  at_ = 0;
  size_t have = held_.size();
  held_.resize(have + kPiece);
  size_t got = 0;
  error_ = file_.ReadAt(offset_ + have, held_.data() + have, kPiece, &got);
  held_.resize(have + got);
  if (error_.failed()) return false;
  size_t mark = held_.find('\x1a', have);
  if (mark != std::string::npos) held_.resize(mark);
  ended_ = got < kPiece || mark != std::string::npos;
  return true;
}

BatchReader::Result BatchReader::Next(std::string* line) {
  for (;;) {
    size_t end = held_.find('\n', at_);
    size_t length = (end == std::string::npos ? held_.size() : end) - at_;
    // The CR of a line end is no part of the line, also before its LF is seen.
    bool carriage_return = length > 0 && held_[at_ + length - 1] == '\r';
    if (length - (carriage_return ? 1 : 0) > kMaxBatchLine) return kTooLong;
    if (end != std::string::npos || (ended_ && at_ < held_.size())) {
      line->assign(held_, at_, length);
      if (carriage_return) line->pop_back();
      at_ = end == std::string::npos ? held_.size() : end + 1;
      return kLine;
    }
    if (ended_) return kEnd;
    if (!ReadMore()) return kFailed;
  }
}

}  // namespace suite
