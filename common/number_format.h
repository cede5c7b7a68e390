// How the suite writes numbers: through a picture ("###.##", "#####",
// "HOJA: ###", "####/###") or in the list form of the error line (" 53 ").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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
  // True when every byte it writes is 32 or above: the fields' bytes always
  // are, and so is the picture's text.
  bool printable_only() const { return printable_only_; }

 private:
  std::string text_;
  bool printable_only_ = true;
  std::vector<PictureField> fields_;  // in the order of the picture
};

// What FormatPicture(picture, done x 100 / total) writes, computed with
// integers for the progress figures that a loop shows once per record.
std::string FormatPercent(std::string_view picture, int64_t done, int64_t total);

// A number as the suite writes it in a list: a blank (or "-") before the
// digits and one blank after them.
std::string ListNumber(double number);

}  // namespace suite
