// Which printer a printer file was made for, told from its bytes.
#pragma once

#include <string>

#include "viewer/printout.h"

namespace talview {

// A receipt printer file carries the cut (ESC "i", ESC "m" or GS "V") or
// the receipt's print modes (ESC "!" with 114 or 14, the double-size and
// the emphasized modes of the receipts); anything else is for the line
// printer, whose reports never send those.
PrinterKind DetectPrinter(const std::string& bytes);

}  // namespace talview
