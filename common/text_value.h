#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/digit_bytes.h"
#include "common/record_fields.h"

namespace suite {

// TextValue of any text, the general reading.
double GeneralTextValue(std::string_view text);

// TextValue of the queue's own form of an amount or a decimal quantity,
// five digits, a point and two ("00118.30"); false, and value untouched,
// for any other text. The eight bytes are read as one number and the seven
// digits combined in three multiplications.
inline bool QueueFormValue(std::string_view text, double* value) {
  if constexpr (!kLittleEndianHost) return false;
  if (text.size() != 8 || text[5] != '.') return false;
  uint64_t bytes;
  std::memcpy(&bytes, text.data(), 8);  // the first character in the low byte
  // The digits closed up over the point, a '0' before them: "0ddddddd".
  uint64_t digits = (bytes & 0xFFFFFFFFFFULL) << 8 | 0x30 | (bytes & 0xFFFF000000000000ULL);
  if (!AllDigitBytes(digits)) return false;
  uint64_t v = DigitValues(digits);
  v = v * 10 + (v >> 8);  // pairs of digits
  v = ((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
       ((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >> 32;
  // As the general reading finds it: the whole number over 10^2.
  *value = static_cast<double>(v) / 100.0;
  return true;
}

// The value of every byte as a field of one character: a digit's, else 0.
struct DigitValueTable {
  double of[256];
  constexpr DigitValueTable() : of() {
    for (int c = '0'; c <= '9'; ++c) of[c] = c - '0';
  }
};
inline constexpr DigitValueTable kDigitValues{};

// TextValue of a field of one character, as the quantity of a sale: a
// digit, or no number at all. Every sale asks: one load, where a test and
// a conversion would cost a branch the processor cannot foresee.
inline double DigitValue(char c) { return kDigitValues.of[static_cast<unsigned char>(c)]; }

// The numeric value of a text field: blanks are ignored, an optional sign,
// digits and one decimal point; reading stops at the first other character;
// no digits give 0. Every sale of the queue reads its quantity and amount
// so: the queue's own forms are read here, without a call.
inline double TextValue(std::string_view text) {
  if (text.size() == 1) return DigitValue(text[0]);
  double value = 0;
  if (QueueFormValue(text, &value)) return value;
  return GeneralTextValue(text);
}

}  // namespace suite
