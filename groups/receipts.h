// TALSEN6's receipts: for every group column (point of sale) with sales, a
// narrow section on the 40-column receipt printer, ended by blank paper
// and a cut. There is no pause, no cancel and no paging.
#pragma once

#include <string>
#include <string_view>

#include "groups/group_sales.h"
#include "params/parameters.h"

namespace suite {

void PrintReceipts(Session& s, const GroupParameters& parameters, const PluList& list,
                   GroupFiles files);

// One receipt line by line, for the day's receipts and for the history's
// receipts of a period, which names its own date text.
struct ReceiptHeading {
  std::string company;
  std::string date_text;  // "12/22/26", or a period
  std::string time_text;  // "10:30"
  std::string terminal;   // the point of sale, two characters
};
struct Receipt {
  ReceiptHeading heading;
  int lines = 0;
  double quantity_total = 0, amount_total = 0;
};
// A PLU's line (the code and the first 18 characters of its name), after
// the receipt's heading when it is the first.
void PrintReceiptLine(Session& s, Receipt& r, std::string_view code, std::string_view name,
                      double quantity, double amount);
// The totals, blank paper and the cut, when a line was printed.
void EndReceipt(Session& s, const Receipt& r);

}  // namespace suite
