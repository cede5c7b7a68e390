// Keys as the programs see them: a character, or NUL and a scan code for
// the extended keys.
#pragma once

#include <string>

namespace suite {

constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
enum ScanCode : unsigned char {
  kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kLeft = 75, kRight = 77,
  kEnd = 79, kDown = 80, kInsert = 82, kDelete = 83,
};
inline std::string ExtendedKey(unsigned char scan) { return std::string(1, '\0') + static_cast<char>(scan); }

}  // namespace suite
