// The figures of a period as CSV for a spreadsheet, in talcsv's columns and
// its CSV: the item's code and texts, a column for each code met, OTROS and
// TOTAL (and TALSEN6's amounts after them), figures unrounded; texts quoted
// and guarded so that a spreadsheet takes none of them for a formula.
#pragma once

#include <string>

#include "history/period_figures.h"

namespace suite {

std::string PeriodSalesCsv(const PeriodFigures& p);
std::string PeriodConsumptionCsv(const PeriodFigures& p, int selection);
std::string PeriodGroupsCsv(const PeriodFigures& p);

}  // namespace suite
