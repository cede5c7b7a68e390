// The result of the last run, read back from the work files it left, as the
// tables of talcsv: the figures the printed report counted (values above 0,
// the same rows, the same totals), unrounded to four decimals.
//
// - Sales (TALSEN): per concept, its code, PLU and description, a column
//   per card of TARJET.VTA, OTROS and the total.
// - Consumption (TALSEN): per ingredient, its code, description and W (the
//   loose units per whole unit), the card columns in whole units and the
//   total; when the report prints whole and loose units, also its two
//   numbers beside each figure.
// - Groups (TALSEN2 to TALSEN6): per PLU of the PLU list, its code and name,
//   a column of quantities per group and the total; with amounts, a column
//   of amounts of TALSEN6 per group and their total.
//
// Card and group columns come in slot order; the free entries of the card
// table, which no sale took, have no column.
#pragma once

#include <string>

#include "common/session.h"
#include "common/report_table.h"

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

ReportTable SalesTable(Session& s);
ReportTable ConsumptionTable(Session& s, int selection);
ReportTable GroupsTable(Session& s, bool amounts);

// The same tables as CSV with commas and a decimal point.
std::string ExportSales(Session& s);
std::string ExportConsumption(Session& s, int selection);
std::string ExportGroups(Session& s, bool amounts);

}  // namespace suite
