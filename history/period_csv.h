// The figures of a period as CSV for a spreadsheet, in the columns talcsv
// gives a day: the item's code and texts, the nine codes, OTROS and TOTAL
// (and TALSEN6's amounts after them), figures unrounded.
#pragma once

#include <string>

#include "history/period_figures.h"

namespace suite {

std::string PeriodSalesCsv(const PeriodFigures& p);
std::string PeriodConsumptionCsv(const PeriodFigures& p, int selection);
std::string PeriodGroupsCsv(const PeriodFigures& p);

}  // namespace suite
