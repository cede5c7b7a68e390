#include "common/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace suite {
namespace {

struct Field {
  size_t begin = 0;   // first character of the field in the picture
  size_t end = 0;     // one past its last character
  int integer_positions = 0;
  int decimals = 0;
  bool has_point = false;
};

bool StartsField(const std::string& p, size_t i) {
  return p[i] == '#' || (p[i] == '.' && i + 1 < p.size() && p[i + 1] == '#');
}

Field ReadField(const std::string& p, size_t i) {
  Field f;
  f.begin = i;
  while (i < p.size() && p[i] == '#') { ++f.integer_positions; ++i; }
  if (i + 1 < p.size() && p[i] == '.' && p[i + 1] == '#') {
    f.has_point = true;
    ++i;
    while (i < p.size() && p[i] == '#') { ++f.decimals; ++i; }
  }
  f.end = i;
  return f;
}

// |value| rounded to `decimals` places, halves away from zero, as digit text.
// The value is first taken to 15 significant digits, so that 2.675 (stored as
// 2.67499999...) rounds as written.
std::string RoundedDigits(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  // buf: d.dddddddddddddde[+-]xx
  std::string mantissa;
  mantissa += buf[0];
  mantissa.append(buf + 2, 14);
  int exponent = std::atoi(buf + 17);
  // Digits of the value: mantissa with the point after position exponent+1.
  int point = exponent + 1;  // digits before the decimal point
  if (point < 0) {
    mantissa.insert(0, static_cast<size_t>(-point), '0');
    point = 0;
  }
  if (static_cast<int>(mantissa.size()) < point + decimals + 1)
    mantissa.append(static_cast<size_t>(point + decimals + 1) - mantissa.size(), '0');
  std::string kept = mantissa.substr(0, static_cast<size_t>(point + decimals));
  bool round_up = mantissa[static_cast<size_t>(point + decimals)] >= '5';
  if (round_up) {
    int k = static_cast<int>(kept.size()) - 1;
    while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
    if (k >= 0) {
      ++kept[static_cast<size_t>(k)];
    } else {
      kept.insert(0, "1");
      ++point;
    }
  }
  std::string whole = kept.substr(0, static_cast<size_t>(point));
  size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? "" : whole.substr(nz);
  std::string text = whole;
  if (decimals > 0) text += "." + kept.substr(static_cast<size_t>(point));
  return text;
}

bool IsZeroText(const std::string& digits) {
  return digits.find_first_not_of("0.") == std::string::npos;
}

std::string FormatField(const Field& f, double value) {
  // A value of a damaged record that is no number fits no picture.
  if (std::isnan(value)) return "%NaN";
  if (std::isinf(value)) return value > 0 ? "%Inf" : "%-Inf";
  std::string digits = RoundedDigits(value, f.decimals);
  bool negative = value < 0 && !IsZeroText(digits);
  int width = f.integer_positions + (f.has_point ? 1 + f.decimals : 0);
  std::string body = digits;  // no leading 0 yet: ".50" or "12.50"
  if (negative) body = "-" + body;
  if (static_cast<int>(body.size()) > width) {
    std::string whole = digits.empty() || digits[0] == '.' ? "0" + digits : digits;
    return std::string("%") + (negative ? "-" : "") + whole;
  }
  // A value below 1 keeps its 0 before the point when a position is free.
  bool no_integer_digits = digits.empty() || digits[0] == '.';
  if (no_integer_digits && static_cast<int>(body.size()) < width) {
    body = (negative ? "-0" : "0") + digits;
  }
  return std::string(static_cast<size_t>(width) - body.size(), ' ') + body;
}

}  // namespace

std::string FormatPicture(const std::string& picture, const std::vector<double>& numbers) {
  std::string out;
  size_t next = 0;
  bool any_field = false;
  for (const char& c : picture) any_field = any_field || c == '#';
  if (!any_field) return picture;
  do {
    size_t i = 0;
    while (i < picture.size()) {
      if (!StartsField(picture, i)) {
        out += picture[i++];
        continue;
      }
      if (next >= numbers.size()) return out;
      Field f = ReadField(picture, i);
      out += FormatField(f, numbers[next++]);
      i = f.end;
    }
  } while (next < numbers.size());
  return out;
}

std::string ListNumber(double number) {
  char buf[64];
  // Up to 15 significant digits, no exponent for the sizes the suite shows.
  std::snprintf(buf, sizeof buf, "%.15g", std::fabs(number));
  std::string digits = buf;
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  bool negative = number < 0;
  return std::string(negative ? "-" : " ") + digits + " ";
}

}  // namespace suite
