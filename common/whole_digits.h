// The digits of a whole number below 2^32 as the figures of the reports
// write them: counted with a few comparisons, written from their end two at
// a time (half the divisions of one at a time). Defined here, so that a
// column of figures costs no call per figure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace suite {

// The digits of v; none for 0.
inline size_t DigitCount(uint32_t v) {
  if (v < 100000) return v < 100 ? (v < 10 ? (v > 0 ? 1 : 0) : 2) : v < 10000 ? (v < 1000 ? 3 : 4) : 5;
  return v < 10000000 ? (v < 1000000 ? 6 : 7) : v < 1000000000 ? (v < 100000000 ? 8 : 9) : 10;
}

// The two digits of 0 to 99, at twice the number.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of v (none for 0) so that the last one stands just
// before `end`; returns where the first stands.
inline char* WriteDigitsBefore(uint32_t v, char* end) {
  char* p = end;
  while (v >= 10) {
    uint32_t rest = v / 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v - rest * 100), 2);
    v = rest;
  }
  if (v > 0) *--p = static_cast<char>('0' + v);
  return p;
}

}  // namespace suite
