#pragma once

#include <string_view>

namespace suite {

// The numeric value of a text field: blanks are ignored, an optional sign,
// digits and one decimal point; reading stops at the first other character;
// no digits give 0.
double TextValue(std::string_view text);

}  // namespace suite
