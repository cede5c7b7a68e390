// How the suite writes numbers: through a picture ("###.##", "#####",
// "HOJA: ###", "####/###") or in the list form of the error line (" 53 ").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/gathered_text.h"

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
    if (count == 1 && short_form_.usable && AppendShort(out, numbers[0])) return;
    AppendAnyWay(out, numbers, count);
  }
  // True when every byte it writes is 32 or above: the fields' bytes always
  // are, and so is the picture's text.
  bool printable_only() const { return printable_only_; }

 private:
  // The short form's figure and the text around it; false, with nothing
  // taken, for a number that the short way does not write.
  bool AppendShort(GatheredText& out, double number) const;
  void AppendAnyWay(GatheredText& out, const double* numbers, size_t count) const;

  std::string text_;
  bool printable_only_ = true;
  // One field that the short way writes, within a gathering's room with
  // the text around it: the form of most pictures that print a column.
  struct ShortForm {
    bool usable = false;
    size_t before = 0, after = 0;  // the text's bytes before and after the field
    size_t width = 0;              // the field's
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
constexpr int kShortFieldDecimals = 4;
size_t WriteShortField(const PictureField& f, size_t width, double value, char* out);

inline bool Picture::AppendShort(GatheredText& out, double number) const {
  const ShortForm& form = short_form_;
  char* room = out.Room(form.before + kShortFieldRoom + form.after);
  GatheredText::Copy(room, text_.data(), form.before);
  size_t written = WriteShortField(fields_[0], form.width, number, room + form.before);
  if (written == 0) return false;
  GatheredText::Copy(room + form.before + written, text_.data() + text_.size() - form.after, form.after);
  out.Took(form.before + written + form.after);
  return true;
}

// What FormatPicture(picture, done x 100 / total) writes, computed with
// integers for the progress figures that a loop shows once per record.
std::string FormatPercent(std::string_view picture, int64_t done, int64_t total);

// A number as the suite writes it in a list: a blank (or "-") before the
// digits and one blank after them.
std::string ListNumber(double number);

}  // namespace suite
