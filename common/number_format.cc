#include "common/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace suite {
namespace {

// Wide enough for every figure the suite prints, times 10^decimals.
__extension__ using Wide = unsigned __int128;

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

// |value| rounded to `decimals` places, halves away from zero, as digit
// text: the whole digits without leading zeros, then the point and the
// decimals. Only the integers decide, so the text is the same on every
// machine.
std::string DigitText(Wide rounded, int decimals) {
  char text[64];
  size_t n = 0;
  // Digits from the last one back; the point after `decimals` of them.
  auto put = [&](char c) { text[sizeof text - ++n] = c; };
  if (rounded <= ~uint64_t{0}) {
    auto v = static_cast<uint64_t>(rounded);
    for (int i = 0; i < decimals; ++i, v /= 10) put(static_cast<char>('0' + v % 10));
    if (decimals > 0) put('.');
    for (; v > 0; v /= 10) put(static_cast<char>('0' + v % 10));
  } else {
    Wide v = rounded;
    for (int i = 0; i < decimals; ++i, v /= 10) put(static_cast<char>('0' + static_cast<int>(v % 10)));
    if (decimals > 0) put('.');
    for (; v > 0; v /= 10) put(static_cast<char>('0' + static_cast<int>(v % 10)));
  }
  return std::string(text + sizeof text - n, n);
}

// `exact` x 10^-places rounded to `decimals` places, halves away from zero.
Wide RoundScaled(Wide exact, int places, int decimals) {
  for (; places < decimals; ++places) exact *= 10;
  Wide unit = 1;
  for (; places > decimals; --places) unit *= 10;
  return unit == 1 ? exact : exact / unit + (exact % unit >= unit / 2 ? 1 : 0);
}

// Most figures the reports print are sums of whole and half units: a
// multiple of 2^-10 whose digits fit in the 15 significant digits that the
// general path keeps has its decimal digits computed exactly with integers
// (value x 10^k = N x 5^k for value = N / 2^k), with the general path's
// result and without its conversion.
bool ExactDigits(double magnitude, Wide* exact, int* places) {
  if (!(magnitude < 1e15)) return false;
  uint64_t five_power = 1;
  for (int k = 0; k <= 10; ++k, five_power *= 5) {
    double n = std::ldexp(magnitude, k);
    if (n != std::floor(n)) continue;
    Wide digits = static_cast<Wide>(static_cast<uint64_t>(n)) * five_power;
    if (digits >= static_cast<Wide>(1000000000000000ULL)) return false;
    *exact = digits;
    *places = k;
    return true;
  }
  return false;
}

// The value is first taken to 15 significant digits, so that 2.675 (stored
// as 2.67499999...) rounds as written.
std::string RoundedDigits(double value, int decimals) {
  Wide exact = 0;
  int places = 0;
  if (ExactDigits(std::fabs(value), &exact, &places))
    return DigitText(RoundScaled(exact, places, decimals), decimals);
  char buf[64];
  auto written = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14);
  *written.ptr = '\0';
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

bool IsZeroText(std::string_view digits) {
  return digits.find_first_not_of("0.") == std::string_view::npos;
}

// A field filled with the digit text of a number (RoundedDigits' form):
// right-aligned, a minus sign taking a position, a 0 kept before the point
// of a value below 1 when a position is free; too wide, the number whole
// after a "%".
std::string LayOutField(const Field& f, std::string_view digits, bool negative) {
  negative = negative && !IsZeroText(digits);
  size_t width = static_cast<size_t>(f.integer_positions + (f.has_point ? 1 + f.decimals : 0));
  bool no_integer_digits = digits.empty() || digits[0] == '.';
  size_t body = digits.size() + (negative ? 1 : 0);
  std::string out;
  if (body > width) {
    out = negative ? "%-" : "%";
    if (no_integer_digits) out += '0';
    out += digits;
    return out;
  }
  bool zero_before_point = no_integer_digits && body < width;
  if (zero_before_point) ++body;
  out.assign(width - body, ' ');
  if (negative) out += '-';
  if (zero_before_point) out += '0';
  out += digits;
  return out;
}

std::string FormatField(const Field& f, double value) {
  return LayOutField(f, RoundedDigits(value, f.decimals), value < 0);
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

std::string FormatPercent(const std::string& picture, int64_t done, int64_t total) {
  size_t i = 0;
  while (i < picture.size() && !StartsField(picture, i)) ++i;
  if (i == picture.size() || done < 0 || total <= 0)
    return FormatPicture(picture, static_cast<double>(done) * 100 / static_cast<double>(total));
  Field f = ReadField(picture, i);
  // done x 100 / total to the field's places, halves up, in integers.
  Wide scale = 200;
  for (int k = 0; k < f.decimals; ++k) scale *= 10;
  auto t = static_cast<Wide>(total);
  Wide twice = static_cast<Wide>(done) * scale + t;
  // A 64-bit division when the figures allow, as they do in every loop.
  Wide rounded = twice <= ~uint64_t{0} && 2 * t <= ~uint64_t{0}
                     ? Wide{static_cast<uint64_t>(twice) / static_cast<uint64_t>(2 * t)}
                     : twice / (2 * t);
  std::string out = LayOutField(f, DigitText(rounded, f.decimals), false);
  if (i > 0) out.insert(0, picture, 0, i);
  // The picture goes on up to a second field, which gets no number.
  for (i = f.end; i < picture.size() && !StartsField(picture, i); ++i) out += picture[i];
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
