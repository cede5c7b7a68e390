#include "scan/quantity_columns.h"

#include "common/number_format.h"
#include "common/printer.h"

namespace suite {

std::array<double, 10> SalesSums(std::string_view record) {
  std::array<double, 10> sums{};
  for (size_t k = 0; k < 10; ++k) sums[k] = GetDouble(record, 8 * k + 1);
  return sums;
}

bool AnyPositive(const std::array<double, 10>& sums) {
  for (double v : sums)
    if (v > 0) return true;
  return false;
}


namespace {

// Read once for the thousands of lines of a report.
const Picture kQuantity("#####");
const Picture kRowTotal("######");

}  // namespace

void AddQuantityColumns(PrinterText& line, const std::array<double, 10>& quantities, QuantityTotals& t) {
  double row_total = 0;
  for (int k = 1; k <= 10; ++k) {
    double v = quantities[static_cast<size_t>(k - 1)];
    // Zero and negative figures stay blank and count nowhere, and so does a
    // value of a damaged record that is not a number.
    if (!(v > 0)) continue;
    line.FigureAt(9 * k + 30, kQuantity, v);
    row_total += v;
    t.columns[static_cast<size_t>(k - 1)] += v;
  }
  if (row_total > 0) {
    line.FigureAt(129, kRowTotal, row_total);
  }
  t.grand += row_total;
  ++t.listed;
}

void PrintQuantityTotals(Session& s, const char* count_picture, const QuantityTotals& t) {
  PrintMode(s, 20);
  PrintLineEnd(s);
  PrintText(s, FormatPicture(count_picture, t.listed));
  for (int k = 1; k <= 10; ++k) {
    double total = t.columns[static_cast<size_t>(k - 1)];
    if (!(total > 0)) continue;
    PrintTab(s, 9 * k + 28);
    PrintText(s, FormatPicture("######", total));
  }
  if (t.grand > 0) {
    PrintTab(s, 127);
    PrintText(s, FormatPicture("#######", t.grand));
  }
  PrintMode(s, 4);
  PrintLineEnd(s);
}

}  // namespace suite
