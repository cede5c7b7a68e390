// Key codes as the programs see them and the two ways of reading a key.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kBackspace = 8;
// Scan codes of the extended keys, which come as NUL and the code.
enum ScanCode : unsigned char {
  kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kLeft = 75, kRight = 77,
  kEnd = 79, kDown = 80, kInsert = 82, kDelete = 83,
};
inline std::string ExtendedKey(unsigned char scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Ends the program when a stop signal has arrived.
void CheckInterrupt(Session& s);
// The next key without waiting, "" when none.
std::string InKey(Session& s);
// Waits for exactly one key, with the screen brought up to date first. When
// the input has ended for good it returns Esc at once, so that a run waiting
// for its last key ends normally.
std::string WaitKey(Session& s);

}  // namespace suite
