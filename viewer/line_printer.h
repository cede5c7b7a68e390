// The 136-column dot-matrix line printer: its ESC/P print modes, 66 lines a
// page at 6 lines an inch, pages torn at a form feed or after the last line.
#pragma once

#include <string>

#include "viewer/printout.h"

namespace talview {

struct Sheet {
  double width = 612;  // points; US letter unless chosen otherwise
  double height = 792;
};

Printout ReadLinePrinter(const std::string& bytes, const Sheet& sheet);

}  // namespace talview
