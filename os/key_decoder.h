// Turns the bytes a terminal sends into the keys the programs expect: a
// character, or NUL and a scan code for the extended keys. Knows the escape
// sequences of xterm and of the Linux console, UTF-8 letters (taken to their
// CP437 byte), and NUL followed by a byte, so a script can type any key.
#pragma once

#include <deque>
#include <string>

namespace suite {

class KeyDecoder {
 public:
  void Feed(unsigned char byte);
  // No byte came for a short while: a pending lone Esc becomes the Esc key,
  // any other unfinished sequence is dropped.
  void Timeout();
  bool HasKey() const { return !keys_.empty(); }
  // True while bytes of an unfinished sequence wait for the rest.
  bool Pending() const { return !partial_.empty(); }
  std::string TakeKey();

 private:
  void FinishEscape();
  void FinishUtf8();

  std::string partial_;   // bytes of a sequence not yet complete
  size_t utf8_length_ = 0;
  bool last_was_cr_ = false;
  std::deque<std::string> keys_;
};

}  // namespace suite
