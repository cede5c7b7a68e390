/*
 * Looks up the four arms of a box-drawing character in a table indexed by its code, and gives no
 * arms for any other code.
 */
#include "viewer/box_drawing.h"

namespace talview {
namespace {

// Arms of bytes 179 to 218 as four digits: up, down, left, right.
constexpr const char* kArms[] = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",  // │ ┤ ╡ ╢ ╖ ╕ ╣ ║
    "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",  // ╗ ╝ ╜ ╛ ┐ └ ┴ ┬
    "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",  // ├ ─ ┼ ╞ ╟ ╚ ╔ ╩
    "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",  // ╦ ╠ ═ ╬ ╧ ╨ ╤ ╥
    "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌
};

}  // namespace

bool IsBoxDrawing(unsigned char code) { return code >= 179 && code <= 218; }

BoxArms ArmsOf(unsigned char code) {
  if (!IsBoxDrawing(code)) return {};
  // Code 201 is entry 22, "0202": double lines down and right, the upper left corner ╔.
  const char* a = kArms[code - 179];
  return BoxArms{a[0] - '0', a[1] - '0', a[2] - '0', a[3] - '0'};
}

}  // namespace talview
