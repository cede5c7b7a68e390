#include "os/key_decoder.h"

#include <cstdlib>

#include "common/cp437.h"
#include "common/key_codes.h"

namespace suite {
namespace {

// Scan code of a CSI sequence ending in '~' with number n, or 0.
unsigned char TildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return 73;  // Page Up
    case 6: return 81;  // Page Down
    case 11: case 12: case 13: case 14: case 15: return static_cast<unsigned char>(kF1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<unsigned char>(kF1 + 5 + n - 17);
    default: return 0;
  }
}

// Scan code of a final letter of CSI or SS3 (arrows, Home, End, F1-F4), or 0.
unsigned char LetterKey(char c) {
  switch (c) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::Feed(unsigned char byte) {
  bool was_cr = last_was_cr_;
  last_was_cr_ = false;
  if (!partial_.empty()) {
    char first = partial_[0];
    if (first == '\0') {  // NUL + scan code
      keys_.push_back(ExtendedKey(byte));
      partial_.clear();
      return;
    }
    if (first == '\x1b') {
      if (byte == 0x1b && partial_.size() == 1) {  // Esc Esc: the first stands alone
        keys_.push_back(std::string(1, kEscape));
        return;
      }
      partial_ += static_cast<char>(byte);
      FinishEscape();
      return;
    }
    // UTF-8 continuation
    if ((byte & 0xC0) == 0x80) {
      partial_ += static_cast<char>(byte);
      if (partial_.size() == utf8_length_) FinishUtf8();
      return;
    }
    partial_.clear();  // a broken UTF-8 letter is dropped
  }
  if (byte == 0 || byte == 0x1b) {
    partial_.assign(1, static_cast<char>(byte));
  } else if (byte == '\r') {
    keys_.push_back(std::string(1, kEnter));
    last_was_cr_ = true;
  } else if (byte == '\n') {
    if (!was_cr) keys_.push_back(std::string(1, kEnter));
  } else if (byte == 127 || byte == 8) {
    keys_.push_back(std::string(1, kBackspace));
  } else if (byte >= 0xC0 && byte < 0xF8) {
    utf8_length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    partial_.assign(1, static_cast<char>(byte));
  } else if (byte < 0x80) {
    keys_.push_back(std::string(1, static_cast<char>(byte)));
  }
  // Other bytes (stray continuation bytes) are dropped.
}

void KeyDecoder::FinishUtf8() {
  // A letter the code page lacks cannot be typed into a field: dropped.
  std::string converted = Utf8ToCp437(partial_);
  partial_.clear();
  if (converted != "?") keys_.push_back(converted);
}

void KeyDecoder::FinishEscape() {
  // partial_ starts with Esc and holds at least two bytes.
  char kind = partial_[1];
  if (kind != '[' && kind != 'O') {
    // Alt + key, or something unknown: dropped whole.
    partial_.clear();
    return;
  }
  if (partial_.size() < 3) return;
  char last = partial_.back();
  if (kind == 'O') {
    unsigned char scan = LetterKey(last);
    if (scan != 0) keys_.push_back(ExtendedKey(scan));
    partial_.clear();
    return;
  }
  // Linux console F1-F5: Esc [ [ A .. E
  if (partial_[2] == '[') {
    if (partial_.size() < 4) return;
    if (last >= 'A' && last <= 'E') keys_.push_back(ExtendedKey(static_cast<unsigned char>(kF1 + (last - 'A'))));
    partial_.clear();
    return;
  }
  if (last >= 0x40 && last <= 0x7E) {  // final byte of CSI
    unsigned char scan = 0;
    if (last == '~') {
      scan = TildeKey(std::atoi(partial_.c_str() + 2));
    } else {
      scan = LetterKey(last);
    }
    if (scan != 0) keys_.push_back(ExtendedKey(scan));
    partial_.clear();
    return;
  }
  if (partial_.size() > 16) partial_.clear();  // never a key: drop it
}

void KeyDecoder::Timeout() {
  if (partial_ == std::string(1, '\x1b')) keys_.push_back(std::string(1, kEscape));
  partial_.clear();
}

std::string KeyDecoder::TakeKey() {
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace suite
