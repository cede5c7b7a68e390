#include "common/text_value.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace suite {
namespace {

constexpr uint64_t kExactDigits = uint64_t{1} << 53;
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double GeneralTextValue(std::string_view text) {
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
  bool seen_sign = false, seen_point = false, seen_digit = false, negative = false;
  // The digits as a whole number too, and how many stand after the point.
  uint64_t digits = 0;
  int decimals = 0;
  bool digits_exact = true;
  number[length++] = '0';  // so that ".5" and "5." read as numbers too
  for (char c : text) {
    if (c == ' ') continue;
    if ((c == '-' || c == '+') && !seen_sign && !seen_digit && !seen_point) {
      seen_sign = true;
      if (c == '-') {
        negative = true;
        number[0] = '-';
        number[length++] = '0';
      }
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      number[length++] = '.';
    } else if (c >= '0' && c <= '9') {
      seen_digit = true;
      number[length++] = c;
      if (digits >= kExactDigits / 10) digits_exact = false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      decimals += seen_point ? 1 : 0;
    } else {
      break;
    }
  }
  if (!seen_digit) return 0;
  // The fields of a sale hold a few digits: a whole number below 2^53 over
  // a power of ten up to 10^22 is two exact doubles, and one division of
  // them is rounded as the conversion of the text would be.
  if (digits_exact && decimals <= 22) {
    double value = static_cast<double>(digits) / kPowersOfTen[decimals];
    return negative ? -value : value;
  }
  double value = 0;
  std::from_chars(number, number + length, value);
  return value;
}

}  // namespace suite
