// The printout as text: each page under a rule that numbers it, each line
// with its characters at the columns they were printed in (one column a
// character, whatever its pitch), code page 437 shown as UTF-8, and the
// receipt printer's cuts as a line of their own.
#pragma once

#include <string>

#include "viewer/printout.h"

namespace talview {

std::string TextForm(const Printout& printout);

}  // namespace talview
