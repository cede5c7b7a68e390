// The 40-column receipt printer on a 3-inch roll: its ESC/POS print modes
// and the cut that ends each receipt.
#pragma once

#include <string>

#include "viewer/printout.h"

namespace talview {

// One page a receipt, or with `roll` the whole roll as one long page with
// the cuts drawn across it.
Printout ReadReceiptPrinter(const std::string& bytes, bool roll);

}  // namespace talview
