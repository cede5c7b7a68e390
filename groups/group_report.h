// The group report of TALSEN2 to TALSEN5: one line per PLU that sold, its
// quantity per group column and its total, then the column totals.
#pragma once

#include "groups/group_sales.h"
#include "params/parameters.h"

namespace suite {

// The PLUs the report lists: a code, a quantity above 0 in some column, and
// within the PLU prefix.
bool GroupReportLists(const GroupParameters& parameters, const PluRecord& plu);

void PrintGroupReport(Session& s, const GroupVariant& variant, const GroupParameters& parameters,
                      const PluList& list, GroupFiles files);

}  // namespace suite
