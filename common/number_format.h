// How the suite writes numbers: through a picture ("###.##", "#####",
// "HOJA: ###", "####/###") or in the list form of the error line (" 53 ").
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/gathered_text.h"
#include "common/whole_digits.h"

namespace suite {

// "#" marks a digit position and "." the decimal point of a field; every
// other character of the picture is copied as it stands. Each field takes the
// next number: right-aligned, rounded to the places shown (halves away from
// zero), a minus sign taking a digit position, a 0 kept before the point of a
// value below 1 when a position is free. A number too wide for its field is
// printed whole after a "%"; so are a NaN ("%NaN") and an infinity ("%Inf",
// "%-Inf"). With more numbers than fields the picture starts
// again; output stops at the first field left without a number.
std::string FormatPicture(std::string_view picture, const double* numbers, size_t count);
inline std::string FormatPicture(std::string_view picture, const std::vector<double>& numbers) {
  return FormatPicture(picture, numbers.data(), numbers.size());
}
inline std::string FormatPicture(std::string_view picture, std::initializer_list<double> numbers) {
  return FormatPicture(picture, numbers.begin(), numbers.size());
}
inline std::string FormatPicture(std::string_view picture, double number) {
  return FormatPicture(picture, &number, 1);
}

// One field of a picture, as the picture is read.
struct PictureField {
  size_t begin = 0;  // first character of the field in the picture
  size_t end = 0;    // one past its last character
  int integer_positions = 0;
  int decimals = 0;
  bool has_point = false;
};

// A picture read once, for the figures a report prints on every line: it
// writes what FormatPicture writes, appended to the caller's text, without
// reading the picture again or building a text of its own.
class Picture {
 public:
  explicit Picture(std::string_view picture);
  // After `blanks` blanks: those of a tab before the figure, appended with it.
  void AppendTo(std::string& out, const double* numbers, size_t count, size_t blanks = 0) const;
  void AppendTo(std::string& out, double number) const { AppendTo(out, &number, 1); }
  // The same, gathered with the other pieces of a text. Defined here: a
  // line of figures printed by the thousand costs no call for the text
  // around a figure.
  void AppendTo(GatheredText& out, const double* numbers, size_t count) const {
    if (short_form_.bare_whole && count == 1 && AppendBareWhole(out, numbers[0])) return;
    if (short_form_.whole_pair && count == 2 && AppendWholePair(out, numbers)) return;
    if (short_form_.usable && count == fields_.size() && AppendShort(out, numbers)) return;
    AppendAnyWay(out, numbers, count);
  }
  // True when every byte it writes is 32 or above: the fields' bytes always
  // are, and so is the picture's text.
  bool printable_only() const { return printable_only_; }
  // For a picture that is one field alone ("#####", "#######.##") and one
  // number, or two fields without places and the text around them
  // ("####/###") and two: what AppendTo writes, written into room for the
  // picture's text and kShortFieldRoom bytes a field, which it may fill
  // with blanks; true when every figure fills its field's width, as a line
  // of fixed columns then holds it. False for a number too wide for its
  // field or one left to the general way, and for any other picture.
  // Taken in line: a line of figures formed in one piece writes each this way.
  __attribute__((always_inline)) bool WriteFilled(const double* numbers, size_t count, char* room) const;
  // The bytes of the picture: of what it writes when its figures fill
  // their fields.
  size_t width() const { return text_.size(); }

 private:
  // The short form's figures, a number a field, and the text around them;
  // false, with nothing taken, for a number that the short way does not
  // write.
  bool AppendShort(GatheredText& out, const double* numbers) const;
  // The figure of a picture that is one field without places, for a whole
  // number (WriteWholeFigure); false, with nothing taken, for another. Taken
  // in line: it is most figures of the columns.
  __attribute__((always_inline)) bool AppendBareWhole(GatheredText& out, double number) const;
  // The figures of a picture of two fields without places and the text
  // around them ("####/###", the consumption report's whole and loose
  // units), for two numbers that WriteWholeFigure writes; false, with
  // nothing taken, for others. Two fields spelt out, not walked.
  bool AppendWholePair(GatheredText& out, const double* numbers) const;
  // AppendWholePair's bytes written into room of short_form_.room bytes:
  // their length, 0 for numbers it leaves to the general way.
  size_t WriteWholePair(const double* numbers, char* room) const;
  void AppendAnyWay(GatheredText& out, const double* numbers, size_t count) const;

  std::string text_;
  bool printable_only_ = true;
  // Fields that the short way writes, within a gathering's room with the
  // text around them: the form of the pictures that print the columns.
  struct ShortForm {
    bool usable = false;
    // One field alone, without places: "#####", the picture of the
    // quantity columns.
    bool bare_whole = false;
    // Two fields without places.
    bool whole_pair = false;
    // One field alone, with or without places.
    bool lone_field = false;
    size_t room = 0;  // the text's bytes, and kShortFieldRoom a field
  };
  ShortForm short_form_;
  std::vector<PictureField> fields_;  // in the order of the picture
};

// The figures of the reports are quantities, whole or of a few decimals, in
// fields of a few positions: this writes those a short way (number_format.cc
// says which) into room for kShortFieldRoom bytes, which it may fill with
// blanks, and returns the figure's length: the field's width, or more for
// a figure too wide. 0 for a number it leaves to the general way.
constexpr size_t kShortFieldRoom = 32;
static_assert(sizeof GatheredText::kBlanks == kShortFieldRoom, "a field's blanks in one block");
constexpr int kShortFieldDecimals = 4;
size_t WriteShortField(const PictureField& f, size_t width, double value, char* out);

// What WriteShortField writes for a field without places and a number
// from 0 up to 10^9, as most figures of the columns are: rounded to a whole
// number as the short way rounds (a half away from zero; near a half but
// not at it, left to the general way), its digits after blanks, a 0 for 0
// (and for -0: a 0 has no sign); too wide, its digits after a "%". 0 for
// any other number. Defined here, so that a figure costs no call.
__attribute__((always_inline)) inline size_t WriteWholeFigure(size_t width, double value, char* out) {
  if (!(value >= 0 && value < 1e9)) return 0;
  auto whole = static_cast<uint32_t>(value);
  double fraction = value - static_cast<double>(whole);  // exact below 2^52
  if (fraction != 0) {
    if (fraction != 0.5 && std::fabs(fraction - 0.5) <= 1e-5) return 0;
    whole += fraction >= 0.5 ? 1 : 0;
  }
  size_t digits = DigitCount(whole);
  if (digits > width) {
    out[0] = '%';
    WriteDigitsBefore(whole, out + 1 + digits);
    return 1 + digits;
  }
  std::memcpy(out, GatheredText::kBlanks, kShortFieldRoom);
  if (whole == 0) out[width - 1] = '0';
  WriteDigitsBefore(whole, out + width);
  return width;
}

inline bool Picture::AppendBareWhole(GatheredText& out, double number) const {
  char* room = out.Room(kShortFieldRoom);
  size_t written = WriteWholeFigure(text_.size(), number, room);
  out.Took(written);
  return written != 0;
}

inline size_t Picture::WriteWholePair(const double* numbers, char* room) const {
  const PictureField& first = fields_[0];
  const PictureField& second = fields_[1];
  char* p = room;
  GatheredText::Copy(p, text_.data(), first.begin);
  p += first.begin;
  size_t written = WriteWholeFigure(first.end - first.begin, numbers[0], p);
  if (written == 0) return 0;
  p += written;
  GatheredText::Copy(p, text_.data() + first.end, second.begin - first.end);
  p += second.begin - first.end;
  written = WriteWholeFigure(second.end - second.begin, numbers[1], p);
  if (written == 0) return 0;
  p += written;
  GatheredText::Copy(p, text_.data() + second.end, text_.size() - second.end);
  p += text_.size() - second.end;
  return static_cast<size_t>(p - room);
}

inline bool Picture::AppendWholePair(GatheredText& out, const double* numbers) const {
  size_t written = WriteWholePair(numbers, out.Room(short_form_.room));
  out.Took(written);
  return written != 0;
}

inline bool Picture::AppendShort(GatheredText& out, const double* numbers) const {
  // The text before each field, its figure, the text after the last.
  char* room = out.Room(short_form_.room);
  char* p = room;
  size_t text_start = 0;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const PictureField& f = fields_[i];
    GatheredText::Copy(p, text_.data() + text_start, f.begin - text_start);
    p += f.begin - text_start;
    size_t width = f.end - f.begin;
    size_t written = f.decimals == 0 ? WriteWholeFigure(width, numbers[i], p) : 0;
    if (written == 0) written = WriteShortField(f, width, numbers[i], p);
    if (written == 0) return false;
    p += written;
    text_start = f.end;
  }
  GatheredText::Copy(p, text_.data() + text_start, text_.size() - text_start);
  p += text_.size() - text_start;
  out.Took(static_cast<size_t>(p - room));
  return true;
}

inline bool Picture::WriteFilled(const double* numbers, size_t count, char* room) const {
  // A figure too wide for its field writes more than the field's width:
  // the figures fill their fields when they write as many bytes as the
  // picture has.
  if (count == 2 && short_form_.whole_pair) return WriteWholePair(numbers, room) == text_.size();
  if (count != 1 || !short_form_.lone_field) return false;
  // As AppendShort writes the field.
  const PictureField& f = fields_[0];
  size_t written = f.decimals == 0 ? WriteWholeFigure(text_.size(), numbers[0], room) : 0;
  if (written == 0) written = WriteShortField(f, text_.size(), numbers[0], room);
  return written == text_.size();
}

// The figures of a line of fixed columns in their commonest shapes, written
// with the fewest steps: what the picture of one field of `width`
// positions writes for them when they fill it, and true; false for any
// other number (the bytes written are then of no use), which is left to the
// picture. Defined here, so that with its width known a figure costs no
// call and no test of the width. (Whole figures: WriteLineFigure,
// whole_field.h.)
//
// An amount of two places from 0 up to the field's largest and below 10^7,
// in a field of two places ("#######.##"), width 4 to 32: rounded to the cent as the
// picture rounds (halves away from zero); one within 10^-5 of a half cent,
// where the scaling's error could decide, is the picture's to round.
__attribute__((always_inline)) inline bool WriteFilledCents(size_t width, double value, char* out) {
  // The rounded cents stay below 10^(width - 1), so that the whole units
  // fill at most the positions before the point, and below 10^9, so that
  // they are the picture's short way's.
  static constexpr uint32_t kCentEnds[] = {1,        10,        100,        1000,      10000,
                                           100000,   1000000,   10000000,   100000000, 1000000000};
  const uint32_t end = kCentEnds[width - 1 < 9 ? width - 1 : 9];
  double scaled = value * 100;
  if (!(value >= 0 && scaled < static_cast<double>(end))) return false;
  auto cents = static_cast<uint32_t>(scaled);
  double fraction = scaled - static_cast<double>(cents);  // exact below 2^52
  if (fraction != 0) {
    if (std::fabs(fraction - 0.5) <= 1e-5) return false;
    cents += fraction >= 0.5 ? 1 : 0;
  }
  if (cents >= end) return false;
  uint32_t units = cents / 100;
  std::memcpy(out, GatheredText::kBlanks, width - 3);
  out[width - 4] = '0';  // the 0 before the point of an amount below 1, else written over
  WriteDigitsBefore(units, out + width - 3);
  out[width - 3] = '.';
  std::memcpy(out + width - 2, kDigitPairs + 2 * (cents - units * 100), 2);
  return true;
}

// What FormatPicture(picture, done x 100 / total) writes, computed with
// integers for the progress figures that a loop shows once per record.
std::string FormatPercent(std::string_view picture, int64_t done, int64_t total);

// A number as the suite writes it in a list: a blank (or "-") before the
// digits and one blank after them.
std::string ListNumber(double number);

}  // namespace suite
