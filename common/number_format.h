// How the suite writes numbers: through a picture ("###.##", "#####",
// "HOJA: ###", "####/###") or in the list form of the error line (" 53 ").
#pragma once

#include <string>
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
std::string FormatPicture(const std::string& picture, const std::vector<double>& numbers);
inline std::string FormatPicture(const std::string& picture, double number) {
  return FormatPicture(picture, std::vector<double>{number});
}

// A number as the suite writes it in a list: a blank (or "-") before the
// digits and one blank after them.
std::string ListNumber(double number);

}  // namespace suite
