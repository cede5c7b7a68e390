// The whole figures of the lines printed by the hundred thousand (the
// record number and quantity of a diagnostic line, the quantities of the
// sales and group reports) for a number of up to eight digits: all eight digits are
// formed at once in one word, with a few multiplications in all where the
// usual way divides once for every pair, and the blanks before them come
// from the count of leading zeros. It writes what WriteWholeFigure writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/number_format.h"

namespace suite {

constexpr uint32_t kEightDigitLimit = 100000000;

// The eight digits of v < 10^8 (leading zeros included) as characters, the
// first digit in the low byte: stored as by StoreWord, the first at the
// lowest address.
inline uint64_t EightDigitCharacters(uint32_t v) {
  // Each step splits every lane of the word in two, the higher digits in
  // the lower half: 8 digits into two lanes of 4, then four of 2, then
  // eight of 1. A quotient by multiplying with a rounded-up reciprocal and
  // shifting is exact in the lane's range: x * 10486 >> 20 is x / 100 for
  // x < 10^4, y * 103 >> 10 is y / 10 for y < 100; the products stay in
  // their lanes.
  uint64_t high = v / 10000;
  uint64_t x = high | ((v - high * 10000) << 32);
  uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;
  x = hundreds | ((x - hundreds * 100) << 16);
  uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;
  x = tens | ((x - tens * 10) << 8);
  return x + 0x3030303030303030u;
}

// Stores the eight bytes of a word made as by EightDigitCharacters (its low
// byte first) at out.
inline void StoreWord(char* out, uint64_t word) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  std::memcpy(out, &word, sizeof word);
}

constexpr uint64_t kBlankWord = 0x2020202020202020u;

// The field of `width` (1 to 8) places at the end of a word of eight
// figure bytes, the bytes after it blank.
inline uint64_t LastPlaces(size_t width, uint64_t word) {
  return (word >> (8 * (8 - width))) | (width < 8 ? kBlankWord << (8 * width) : 0);
}

// The words of 0 to 99 as eight figure bytes: blanks, then the digits.
struct SmallFigureWords {
  uint64_t words[100];
  constexpr SmallFigureWords() : words{} {
    for (uint64_t v = 0; v < 100; ++v) {
      uint64_t word = (kBlankWord & ~(uint64_t{0xFF} << 56)) | (('0' + v % 10) << 56);
      if (v >= 10) word = (word & ~(uint64_t{0xFF} << 48)) | (('0' + v / 10) << 48);
      words[v] = word;
    }
  }
};
constexpr SmallFigureWords kSmallFigureWords;

// What WriteWholeFigure(width, v, out) writes for a whole v < 10^8 and a
// field of 1 to 8 places: the digits after blanks, a 0 for 0; too wide,
// its digits after a "%". Returns the figure's length; out has room for 9
// bytes, and those past the figure up to out + 8 are left blank, as
// between the fields of a line.
__attribute__((always_inline)) inline size_t WriteWholeField(size_t width, uint32_t v, char* out) {
  if (v < 100 && width >= 2) {
    // Most quantities: one load.
    StoreWord(out, LastPlaces(width, kSmallFigureWords.words[v]));
    return width;
  }
  uint64_t characters = EightDigitCharacters(v);
  // The leading zeros are the low bytes that hold '0'; the last digit is
  // kept for 0.
  uint64_t zero_bits = (characters ^ 0x3030303030303030u) | (uint64_t{1} << 56);
  size_t leading = static_cast<size_t>(__builtin_ctzll(zero_bits)) / 8;
  size_t digits = 8 - leading;
  if (digits > width) {
    out[0] = '%';
    StoreWord(out + 1, LastPlaces(digits, characters));
    return 1 + digits;
  }
  // '0' less 0x10 is the blank.
  uint64_t leading_blanks = (uint64_t{1} << (8 * leading)) - 1;
  StoreWord(out, LastPlaces(width, characters - (leading_blanks & 0x1010101010101010u)));
  return width;
}

// The figures of fractions and of wide numbers, out of line: the lines
// formed at once keep their few registers for the common figure.
__attribute__((noinline)) inline size_t WriteOtherFigure(size_t width, double value, char* out) {
  return WriteWholeFigure(width, value, out);
}

// WriteWholeFigure(width, value, out), width 1 to 8: the short way above
// for a whole number of up to eight digits, as most figures of the lines
// are, or a half above one, which rounds away from zero as the picture
// rounds it (quantities are often sums of halves); WriteWholeFigure itself
// for any other. out has room for kShortFieldRoom bytes, which it may fill
// past the figure; a figure that fills its field leaves blank the bytes
// after it up to out + 8.
__attribute__((always_inline)) inline size_t WriteLineFigure(size_t width, double value, char* out) {
  if (value >= 0 && value < kEightDigitLimit) {
    auto whole = static_cast<uint32_t>(value);
    double fraction = value - static_cast<double>(whole);  // exact below 2^52
    if (fraction == 0) return WriteWholeField(width, whole, out);
    if (fraction == 0.5 && whole + 1 < kEightDigitLimit) return WriteWholeField(width, whole + 1, out);
  }
  return WriteOtherFigure(width, value, out);
}

}  // namespace suite
