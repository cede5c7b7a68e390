// The sample installation: a small restaurant's inventory (ingredients of
// the three types, base and compound recipes, a few dozen concepts with
// their PLUs), a day's queue ORDER.QUE with eleven cards, a return, voided
// and excluded sales and sales of unknown PLUs, the PLU list PLUS.TXT and
// the DOS batch file PLUPRU.BAT that brings it in as ASC-B, the station's
// drive root drive/ with the start program, and the point-of-sale server's
// share below net/.
#pragma once

#include <string>

namespace suite::testing {

void WriteSample(const std::string& folder);

}  // namespace suite::testing
