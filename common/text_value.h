#pragma once

#include <cstddef>
#include <string_view>

namespace suite {

// The numeric value of a text field: blanks are ignored, an optional sign,
// digits and one decimal point; reading stops at the first other character;
// no digits give 0.
double TextValue(std::string_view text);

// TextValue of a field of one character, as the quantity of a sale: a
// digit, or no number at all. Every sale reads one, so it costs no call.
inline double DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace suite
