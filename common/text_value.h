#pragma once

#include <string>

namespace suite {

// The numeric value of a text field: blanks are ignored, an optional sign,
// digits and one decimal point; reading stops at the first other character;
// no digits give 0.
double TextValue(const std::string& text);

}  // namespace suite
