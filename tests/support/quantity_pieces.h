// The general way of the quantity columns of a report line, for the tests
// of the lines formed in one piece: each figure printed by a tab and its
// own text, and counted as the reports count them.
#pragma once

#include <array>

#include "common/number_format.h"
#include "common/printer.h"
#include "scan/quantity_columns.h"

namespace suite::testing {

// Quantity k above 0 at tab 9k + 30, the row total at 129, then the line
// end.
inline void PrintQuantityColumnsInPieces(Session& s, const std::array<double, 10>& q, QuantityTotals& t) {
  double row = 0;
  for (size_t k = 0; k < 10; ++k) {
    if (!(q[k] > 0)) continue;
    PrintTab(s, 9 * static_cast<int>(k + 1) + 30);
    PrintText(s, FormatPicture("#####", q[k]));
    row += q[k];
    t.columns[k] += q[k];
  }
  if (row > 0) {
    PrintTab(s, 129);
    PrintText(s, FormatPicture("######", row));
  }
  t.grand += row;
  ++t.listed;
  PrintLineEnd(s);
}

}  // namespace suite::testing
