// Bytes gathered in room of their own and appended to a text in one piece:
// the pieces of a figure, or of a printed line, would otherwise be an
// append each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace suite {

// Gathers for one text, which holds every gathered byte once Flushed() was
// called.
class GatheredText {
 public:
  static constexpr size_t kRoom = 256;  // the bytes gathered at most before they are appended
  explicit GatheredText(std::string& out) : out_(out) {}
  GatheredText(const GatheredText&) = delete;
  GatheredText& operator=(const GatheredText&) = delete;
  // Room for n bytes after those gathered, or null when n is more than the
  // gathering holds (a field of hundreds of places).
  char* Room(size_t n) {
    if (used_ + n > sizeof bytes_) Flush();
    return n <= sizeof bytes_ ? bytes_ + used_ : nullptr;
  }
  // The bytes gathered and not yet appended.
  size_t gathered() const { return used_; }
  // The first n bytes of the last room are taken.
  void Took(size_t n) { used_ += n; }
  void Append(std::string_view text) {
    if (char* room = Room(text.size())) {
      Copy(room, text.data(), text.size());
      used_ += text.size();
    } else {
      out_.append(text);
    }
  }
  // Blanks before a figure (a tab's, a field's) are a few: up to 32 go as
  // one block of fixed size, which costs no call.
  static constexpr char kBlanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  void AppendBlanks(size_t n) {
    if (n <= sizeof kBlanks) {
      std::memcpy(Room(sizeof kBlanks), kBlanks, sizeof kBlanks);
      used_ += n;
    } else if (char* room = Room(n)) {
      std::memset(room, ' ', n);
      used_ += n;
    } else {
      out_.append(n, ' ');
    }
  }
  // The pieces are mostly a few bytes long (a code, a name, the text
  // between two fields), where a call of memcpy costs more than the copy:
  // up to 16 bytes go as two loads and two stores that may overlap. Up to
  // 16 bytes may also be moved to a lower address within the same room:
  // every byte is read before it is written over.
  static void Copy(char* to, const char* from, size_t n) {
    if (n >= 8 && n <= 16) {
      uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, n);
    }
  }
  // The caller's text with every gathered byte in it.
  std::string& Flushed() {
    Flush();
    return out_;
  }

 private:
  void Flush() {
    out_.append(bytes_, used_);
    used_ = 0;
  }
  std::string& out_;
  char bytes_[kRoom];
  size_t used_ = 0;
};

}  // namespace suite
