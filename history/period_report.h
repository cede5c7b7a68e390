// The report of a period in the layout of the day's report, through the
// day report's own line and page code: the same headers, the columns by
// card code or group key, the TOTAL: line, the period on the heading's date
// line ("PERIODO: 01-Dic-2026 AL 07-Dic-2026"). Printer bytes, as the day's
// report leaves them in LPT1.
#pragma once

#include <string>

#include "common/session.h"
#include "groups/variants.h"
#include "history/period_figures.h"

namespace suite {

// What the heading names: the period (first and last day, AAAA-MM-DD) and
// the company or stores the figures are of.
struct PeriodHeading {
  std::string from, to;
  std::string company;  // UTF-8
};

// "PERIODO: 01-Dic-2026 AL 07-Dic-2026", CP437.
std::string PeriodDateText(const PeriodHeading& h);

void PrintPeriodSales(Session& s, const PeriodFigures& p, const PeriodHeading& h);
// Narrowed to a selection (1 to 20) by the flags each ingredient had on the
// latest day; 0 lists every ingredient.
void PrintPeriodConsumption(Session& s, const PeriodFigures& p, const PeriodHeading& h, int selection);
// TALSEN2 to TALSEN5: the group report; TALSEN6: a receipt per point of sale.
void PrintPeriodGroups(Session& s, const GroupVariant& variant, const PeriodFigures& p,
                       const PeriodHeading& h);

// Whether an ingredient's flags put it in a selection (0: every one).
bool InPeriodSelection(const std::string& selections, int selection);

}  // namespace suite
