// The result of the last run, read back from the work files it left, as the
// CSV tables of talcsv: the figures the printed report counted (values
// above 0, the same rows, the same totals), unrounded to four decimals.
//
// - Sales (TALSEN): per concept, its code, PLU and description, the ten card
//   columns headed by the codes of TARJET.VTA, and the total.
// - Consumption (TALSEN): per ingredient, its code, description and W (the
//   loose units per whole unit), the ten columns in whole units, the total.
// - Groups (TALSEN2 to TALSEN6): per PLU of the PLU list, its code and name,
//   the ten group columns of quantities and the total; with amounts, the
//   ten columns of amounts of TALSEN6 and their total.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// Why an export was refused: status 2 when the work files have the other
// programs' layout, 1 when the folder holds no run's result.
struct ExportRefused {
  int status;
  std::string message;
};

// The selection of the consumption table: that of PARAME.QUE, as the
// report used it, unless one is given (0 = every ingredient).
constexpr int kSelectionOfParameters = -1;

std::string ExportSales(Session& s);
std::string ExportConsumption(Session& s, int selection);
std::string ExportGroups(Session& s, bool amounts);

}  // namespace suite
