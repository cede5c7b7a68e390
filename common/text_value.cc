#include "common/text_value.h"

namespace suite {

double TextValue(std::string_view text) {
  double whole = 0;
  double scale = 1;
  bool negative = false, seen_sign = false, seen_point = false, seen_digit = false;
  for (char c : text) {
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && !seen_sign && !seen_digit && !seen_point) {
      negative = c == '-';
      seen_sign = true;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (c >= '0' && c <= '9') {
      seen_digit = true;
      if (seen_point) {
        scale /= 10;
        whole += (c - '0') * scale;
      } else {
        whole = whole * 10 + (c - '0');
      }
    } else {
      break;
    }
  }
  return negative ? -whole : whole;
}

}  // namespace suite
