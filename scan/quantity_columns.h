// The figures that the sales report and the group report share: per line,
// the quantities of the ten columns and the row total; at the end, the
// column totals and the grand total.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/printer.h"
#include "common/record_file.h"
#include "common/session.h"

namespace suite {

// The ten sums of a VTAPLU.VTA record; slot s at bytes 8s-7 to 8s.
std::array<double, 10> SalesSums(std::string_view record);
// True when one of the ten values is greater than 0: what the reports list.
bool AnyPositive(const std::array<double, 10>& sums);


struct QuantityTotals {
  int listed = 0;
  std::array<double, 10> columns{};
  double grand = 0;
};

// Quantity k (when above 0) at tab 9k + 30 with "#####", the row total at
// tab 129 with "######", added to the line that the caller then prints with
// its line end; counts the line in the totals.
void AddQuantityColumns(PrinterText& line, const std::array<double, 10>& quantities, QuantityTotals& t);

// The same columns written into a line formed in one piece, and counted
// in the totals as AddQuantityColumns counts them; false, with nothing
// counted, when the line refuses one (ColumnLine), which is then to be
// printed piece by piece.
bool PutQuantityColumns(ColumnLine& line, const std::array<double, 10>& quantities, QuantityTotals& t);

// The two totals lines: mode 20, then the count with its picture, column
// total k at tab 9k + 28, the grand total at tab 127, mode 4.
void PrintQuantityTotals(Session& s, const char* count_picture, const QuantityTotals& t);

}  // namespace suite
