#include "common/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/whole_digits.h"

namespace suite {
namespace {

// Wide enough for every figure the suite prints, times 10^decimals.
__extension__ using Wide = unsigned __int128;

using Field = PictureField;

bool StartsField(std::string_view p, size_t i) {
  return p[i] == '#' || (p[i] == '.' && i + 1 < p.size() && p[i + 1] == '#');
}

Field ReadField(std::string_view p, size_t i) {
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
// The digits are written from the end of a buffer of their own, which the
// returned text points into.
struct DigitBuffer {
  char text[64];
  std::string large;  // a whole number too large for the integers
};

// Digits from the last one back, the point after `decimals` of them, at the
// end of the buffer.
template <typename Unsigned>
std::string_view WriteDigitChars(Unsigned v, int decimals, DigitBuffer* buffer) {
  char* end = buffer->text + sizeof buffer->text;
  char* p = end;
  for (int i = 0; i < decimals; ++i, v /= 10) *--p = static_cast<char>('0' + static_cast<int>(v % 10));
  if (decimals > 0) *--p = '.';
  for (; v > 0; v /= 10) *--p = static_cast<char>('0' + static_cast<int>(v % 10));
  return std::string_view(p, static_cast<size_t>(end - p));
}

// The figures of the reports fit 64 bits, where a division by 10 is a
// multiplication.
std::string_view DigitChars(uint64_t rounded, int decimals, DigitBuffer* buffer) {
  return WriteDigitChars(rounded, decimals, buffer);
}

std::string_view DigitChars(Wide rounded, int decimals, DigitBuffer* buffer) {
  if (rounded <= ~uint64_t{0}) return WriteDigitChars(static_cast<uint64_t>(rounded), decimals, buffer);
  return WriteDigitChars(rounded, decimals, buffer);
}

// The places the buffer holds besides the 39 digits a Wide can have.
constexpr int kBufferedDecimals = static_cast<int>(sizeof(DigitBuffer::text)) - 40;

std::string DigitText(Wide rounded, int decimals) {
  DigitBuffer buffer;
  if (decimals <= kBufferedDecimals) return std::string(DigitChars(rounded, decimals, &buffer));
  // More places than any report shows (a picture's field may ask for any
  // number): the digits alone, then the point put in.
  std::string all(DigitChars(rounded, 0, &buffer));
  size_t places = static_cast<size_t>(decimals);
  if (all.size() < places) all.insert(0, places - all.size(), '0');
  return all.substr(0, all.size() - places) + "." + all.substr(all.size() - places);
}

// DigitChars' text for any number of places: more than the buffer holds
// are written as DigitText writes them.
std::string_view BufferedDigits(Wide rounded, int decimals, DigitBuffer* buffer) {
  if (decimals <= kBufferedDecimals) return DigitChars(rounded, decimals, buffer);
  buffer->large = DigitText(rounded, decimals);
  return buffer->large;
}

// `exact` x 10^-places rounded to `decimals` places, halves away from zero.
Wide RoundScaled(Wide exact, int places, int decimals) {
  for (; places < decimals; ++places) exact *= 10;
  if (places == decimals) return exact;
  // The digits of a figure are below 10^15: dividing them in 64 bits is
  // many times cheaper than in the wide integers.
  if (exact <= ~uint64_t{0} && places - decimals <= 19) {
    auto digits = static_cast<uint64_t>(exact);
    uint64_t unit = 1;
    for (; places > decimals; --places) unit *= 10;
    return digits / unit + (digits % unit >= unit / 2 ? 1 : 0);
  }
  Wide unit = 1;
  for (; places > decimals; --places) unit *= 10;
  return exact / unit + (exact % unit >= unit / 2 ? 1 : 0);
}

// Most figures the reports print are sums of whole and half units: a
// multiple of 2^-10 whose digits fit in 15 significant digits has them
// computed exactly with integers (value x 10^k = N x 5^k for value =
// N / 2^k).
bool ExactDigits(double magnitude, Wide* exact, int* places) {
  if (!(magnitude < 1e15)) return false;
  uint64_t five_power = 1;
  double n = magnitude;  // magnitude x 2^k, exact
  for (int k = 0; k <= 10; ++k, five_power *= 5, n *= 2) {
    if (n != std::floor(n)) continue;
    Wide digits = static_cast<Wide>(static_cast<uint64_t>(n)) * five_power;
    if (digits >= static_cast<Wide>(1000000000000000ULL)) return false;
    *exact = digits;
    *places = k;
    return true;
  }
  return false;
}

// Amounts in cents and figures of a few decimals are no binary fractions:
// the fewest decimals (up to 8) whose whole number N reads back as the
// magnitude are its shortest text, and so the digits that
// SignificantDigits would find, without writing the number out. With fewer
// than 15 digits, texts of that many decimals lie further apart than the
// doubles do, so N is the only one.
bool DecimalDigits(double magnitude, Wide* digits, int* places) {
  double power = 1;
  for (int d = 0; d <= 8; ++d, power *= 10) {
    double scaled = magnitude * power;
    if (!(scaled < 1e15)) return false;
    // The nearest whole number (exact: below 10^15 a half is still held).
    auto whole = static_cast<uint64_t>(scaled + 0.5);
    if (static_cast<double>(whole) / power != magnitude) continue;
    *digits = whole;
    *places = d;
    return true;
  }
  return false;
}

// The 15 significant digits of a magnitude as an integer, with the places
// after the point they stand for. The shortest text that reads back as the
// same double is those digits whenever it has 15 or fewer: rounding the
// exact binary value to 15 digits lands on it. Otherwise the value is
// rounded to 15 digits as written out in full.
void SignificantDigits(double magnitude, Wide* digits, int* places) {
  char buf[64];
  auto written = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  size_t count = 0;
  for (const char* p = buf; p < written.ptr && *p != 'e'; ++p) count += *p != '.';
  if (count > 15)
    written = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  // buf: d[.ddd]e[+-]xx
  Wide m = 0;
  int n = 0;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p == '.') continue;
    m = m * 10 + static_cast<unsigned>(*p - '0');
    ++n;
  }
  int exponent = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
  // value = m x 10^(exponent - (n - 1)); places below 0 stand for zeros
  // after the digits.
  *places = n - 1 - exponent;
  *digits = m;
}

// |value| rounded to `decimals` places, halves away from zero, as digit
// text (DigitText's form) written into buffer. The value is first taken to 15 significant
// digits, so that 2.675 (stored as 2.67499999...) rounds as written.
std::string_view RoundedDigits(double value, int decimals, DigitBuffer* buffer) {
  Wide digits = 0;
  int places = 0;
  double magnitude = std::fabs(value);
  // Where two of these ways apply they find the same digits (a text of 15
  // digits or fewer that reads back as the value is its only one); the
  // decimals are tried first, as the most figures have a few of them.
  if (!DecimalDigits(magnitude, &digits, &places) && !ExactDigits(magnitude, &digits, &places))
    SignificantDigits(magnitude, &digits, &places);
  if (places < 0) {
    // A whole number too large for the integers: its digits, then zeros.
    std::string& text = buffer->large;
    text = DigitText(digits, 0) + std::string(static_cast<size_t>(-places), '0');
    if (decimals > 0) text += "." + std::string(static_cast<size_t>(decimals), '0');
    return text;
  }
  // Far below the places shown, the figure is 0.
  if (places - decimals > 30) return BufferedDigits(0, decimals, buffer);
  // Every digit stands within the places shown: nothing to round, and the
  // places beyond the digits are zeros. Up to 20 of them the digits are
  // scaled (below 10^35, far inside the integers); more could overflow.
  if (decimals - places > 20) {
    std::string text(BufferedDigits(digits, places, buffer));
    if (places == 0) text += ".";
    text.append(static_cast<size_t>(decimals - places), '0');
    buffer->large = std::move(text);
    return buffer->large;
  }
  return BufferedDigits(RoundScaled(digits, places, decimals), decimals, buffer);
}

bool IsZeroText(std::string_view digits) {
  return digits.find_first_not_of("0.") == std::string_view::npos;
}

// Appends a field filled with the digit text of a number (RoundedDigits'
// form):
// right-aligned, a minus sign taking a position, a 0 kept before the point
// of a value below 1 when a position is free; too wide, the number whole
// after a "%".
size_t FieldWidth(const Field& f) {
  return static_cast<size_t>(f.integer_positions + (f.has_point ? 1 + f.decimals : 0));
}

// Writes the field at out, which has room for its width, the digits and
// three more; returns the length written.
size_t WriteField(const Field& f, std::string_view digits, bool negative, char* out) {
  negative = negative && !IsZeroText(digits);
  size_t width = FieldWidth(f);
  bool no_integer_digits = digits.empty() || digits[0] == '.';
  size_t body = digits.size() + (negative ? 1 : 0);
  char* p = out;
  if (body > width) {
    *p++ = '%';
    if (negative) *p++ = '-';
    if (no_integer_digits) *p++ = '0';
  } else {
    bool zero_before_point = no_integer_digits && body < width;
    if (zero_before_point) ++body;
    for (size_t k = body; k < width; ++k) *p++ = ' ';
    if (negative) *p++ = '-';
    if (zero_before_point) *p++ = '0';
  }
  for (char c : digits) *p++ = c;
  return static_cast<size_t>(p - out);
}

void AppendField(GatheredText& out, const Field& f, std::string_view digits, bool negative) {
  size_t room = FieldWidth(f) + digits.size() + 3;
  if (char* p = out.Room(room)) {
    out.Took(WriteField(f, digits, negative, p));
    return;
  }
  std::string& text = out.Flushed();
  size_t at = text.size();
  text.resize(at + room);
  text.resize(at + WriteField(f, digits, negative, &text[at]));
}

// The blanks a short field starts from, copied in one piece of fixed size.
struct ShortFieldBlanks {
  char text[kShortFieldRoom];
  constexpr ShortFieldBlanks() : text{} {
    for (char& c : text) c = ' ';
  }
};
constexpr ShortFieldBlanks kShortFieldBlanks;

// 10^k: the unit of the k-th place.
constexpr uint32_t kPlaceUnits[kShortFieldDecimals + 1] = {1, 10, 100, 1000, 10000};

// WriteShortField for a field with places, or (kWhole) without: most are
// whole, and then nothing is scaled and no place is written.
template <bool kWhole>
size_t WriteShort(const Field& f, size_t width, double value, char* out) {
  static constexpr double kPowers[kShortFieldDecimals + 1] = {1, 10, 100, 1000, 10000};
  double scaled = kWhole ? std::fabs(value) : std::fabs(value) * kPowers[f.decimals];
  if (!(scaled < 1e9)) return 0;
  // Below 10^9 the whole part fits 32 bits, where the conversions and the
  // divisions by 10 are the cheapest.
  auto whole = static_cast<int32_t>(scaled);
  double fraction = scaled - static_cast<double>(whole);  // exact below 2^52
  uint32_t rounded = static_cast<uint32_t>(whole);
  // Most figures are whole at the places shown. With no places the value
  // is not scaled: a half is one, the sum of halves that quantities often
  // are, and rounds away from zero.
  if (fraction != 0) {
    bool half = kWhole && fraction == 0.5;
    if (!half && std::fabs(fraction - 0.5) <= 1e-5) return 0;
    rounded += fraction >= 0.5 ? 1 : 0;
  }
  // The digit text's length first (the whole digits, the point, the
  // places), so that each byte is written where it stays: at the field's
  // end, or after the "%" of a figure too wide.
  uint32_t integer = rounded;
  if constexpr (!kWhole) integer /= kPlaceUnits[f.decimals];
  size_t integer_digits = DigitCount(integer);
  size_t digits = integer_digits + (kWhole ? 0 : (f.has_point ? 1 : 0) + static_cast<size_t>(f.decimals));
  bool negative = value < 0 && rounded != 0;
  size_t body = digits + (negative ? 1 : 0);
  char* q;  // where the digit text starts
  if (body > width) {
    q = out;
    *q++ = '%';
    if (negative) *q++ = '-';
    if (integer_digits == 0) *q++ = '0';
  } else {
    std::memcpy(out, kShortFieldBlanks.text, kShortFieldRoom);
    q = out + width - digits;
  }
  char* p = q + digits;
  uint32_t v = rounded;
  if constexpr (!kWhole) {
    for (int i = 0; i < f.decimals; ++i) {
      uint32_t rest = v / 10;
      *--p = static_cast<char>('0' + (v - rest * 10));
      v = rest;
    }
    if (f.has_point) *--p = '.';
  }
  WriteDigitsBefore(v, p);
  if (body > width) return static_cast<size_t>(q - out) + digits;
  // The 0 before the point only where the sign leaves a position: "-0.50".
  if (integer_digits == 0 && body < width) *--q = '0';
  if (negative) *--q = '-';
  return width;
}

}  // namespace

// The figures of the reports are quantities, whole or of a few decimals, in
// fields of a few positions. Below 10^9 at the places shown, the value
// scaled by a multiplication lies within 10^-5 of the one the general way
// rounds (its digits taken to 15 places at most); away from a half by more
// than that, both round to the same whole number, and so does an unscaled
// half. Its digit text (the whole digits, the point, the places) is then
// laid out as WriteField lays it out: blanks, the minus sign and a 0 when
// there are no whole digits and a position is free before it; too wide,
// after a "%". Near a half, far above, or not a number, the value is left
// to the general way: 0, and the bytes written are to be written again.
size_t WriteShortField(const Field& f, size_t width, double value, char* out) {
  // A field without places has no point either: "." starts places.
  return f.decimals == 0 ? WriteShort<true>(f, width, value, out) : WriteShort<false>(f, width, value, out);
}

namespace {

void AppendFormattedField(GatheredText& out, const Field& f, double value) {
  size_t width = FieldWidth(f);
  if (width <= kShortFieldRoom && f.decimals <= kShortFieldDecimals) {
    if (size_t written = WriteShortField(f, width, value, out.Room(kShortFieldRoom))) {
      out.Took(written);
      return;
    }
  }
  // A value of a damaged record that is no number fits no picture.
  if (std::isnan(value)) {
    out.Append("%NaN");
    return;
  }
  if (std::isinf(value)) {
    out.Append(value > 0 ? "%Inf" : "%-Inf");
    return;
  }
  DigitBuffer digits;
  AppendField(out, f, RoundedDigits(value, f.decimals, &digits), value < 0);
}

}  // namespace

Picture::Picture(std::string_view picture) : text_(picture) {
  for (unsigned char c : text_) printable_only_ = printable_only_ && c >= 32;
  size_t i = 0;
  while (i < text_.size()) {
    if (!StartsField(text_, i)) {
      ++i;
      continue;
    }
    fields_.push_back(ReadField(text_, i));
    i = fields_.back().end;
  }
  // Pictures of a few short fields: a figure a field, each in room of its
  // own, beside the text around them.
  size_t room = text_.size() + kShortFieldRoom * fields_.size();
  bool short_fields = !fields_.empty() && fields_.size() <= 4 && room <= GatheredText::kRoom;
  for (const Field& f : fields_)
    short_fields = short_fields && FieldWidth(f) <= kShortFieldRoom && f.decimals <= kShortFieldDecimals;
  if (short_fields) {
    bool bare_whole = fields_.size() == 1 && fields_[0].decimals == 0 && text_.size() == FieldWidth(fields_[0]);
    bool whole_pair = fields_.size() == 2 && fields_[0].decimals == 0 && fields_[1].decimals == 0;
    bool lone_field = fields_.size() == 1 && text_.size() == FieldWidth(fields_[0]);
    short_form_ = {true, bare_whole, whole_pair, lone_field, room};
  }
}

void Picture::AppendTo(std::string& out, const double* numbers, size_t count, size_t blanks) const {
  GatheredText figure(out);
  figure.AppendBlanks(blanks);
  AppendTo(figure, numbers, count);
  figure.Flushed();
}

void Picture::AppendAnyWay(GatheredText& figure, const double* numbers, size_t count) const {
  // A picture without a field is its text, whatever the numbers.
  if (fields_.empty()) {
    figure.Append(text_);
    return;
  }
  size_t next = 0;
  do {
    size_t text_start = 0;  // the text since the last field
    for (const Field& f : fields_) {
      figure.Append(std::string_view(text_.data() + text_start, f.begin - text_start));
      if (next >= count) return;
      AppendFormattedField(figure, f, numbers[next++]);
      text_start = f.end;
    }
    figure.Append(std::string_view(text_.data() + text_start, text_.size() - text_start));
  } while (next < count);
}

std::string FormatPicture(std::string_view picture, const double* numbers, size_t count) {
  std::string out;
  Picture(picture).AppendTo(out, numbers, count);
  return out;
}

std::string FormatPercent(std::string_view picture, int64_t done, int64_t total) {
  size_t i = 0;
  while (i < picture.size() && !StartsField(picture, i)) ++i;
  Field f = i < picture.size() ? ReadField(picture, i) : Field{};
  // Figures that a loop shows fit the buffer; any other takes the general way.
  if (i == picture.size() || done < 0 || total <= 0 || picture.size() > 24 || f.decimals > 4 ||
      done > (int64_t{1} << 40))
    return FormatPicture(picture, static_cast<double>(done) * 100 / static_cast<double>(total));
  // done x 100 / total to the field's places, halves up, in integers.
  uint64_t scale = 200;
  for (int k = 0; k < f.decimals; ++k) scale *= 10;
  auto t = static_cast<uint64_t>(total);
  uint64_t rounded = (static_cast<uint64_t>(done) * scale + t) / (2 * t);
  DigitBuffer digits;
  char out[96];
  picture.copy(out, i);
  size_t n = i + WriteField(f, DigitChars(rounded, f.decimals, &digits), false, out + i);
  // The picture goes on up to a second field, which gets no number.
  for (i = f.end; i < picture.size() && !StartsField(picture, i); ++i) out[n++] = picture[i];
  return std::string(out, n);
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
