#include "common/text_value.h"

#include <charconv>

namespace suite {

double TextValue(const std::string& text) {
  // The characters that spell the number are gathered first and converted
  // in one step, so that the value is the double nearest the text: building
  // the fraction digit by digit leaves "3.41" a unit in the last place off.
  char local[64];
  std::string spill;
  char* number = local;
  if (text.size() + 2 > sizeof local) {
    spill.resize(text.size() + 2);
    number = spill.data();
  }
  size_t length = 0;
  bool seen_sign = false, seen_point = false, seen_digit = false;
  number[length++] = '0';  // so that ".5" and "5." read as numbers too
  for (char c : text) {
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && !seen_sign && !seen_digit && !seen_point) {
      seen_sign = true;
      if (c == '-') {
        number[0] = '-';
        number[length++] = '0';
      }
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      number[length++] = '.';
    } else if (c >= '0' && c <= '9') {
      seen_digit = true;
      number[length++] = c;
    } else {
      break;
    }
  }
  if (!seen_digit) return 0;
  double value = 0;
  std::from_chars(number, number + length, value);
  return value;
}

}  // namespace suite
