// The group report of TALSEN2 to TALSEN5: one line per PLU that sold, its
// quantity per group column and its total, then the column totals.
#pragma once

#include "groups/group_sales.h"
#include "params/parameters.h"

namespace suite {

void PrintGroupReport(Session& s, const GroupVariant& variant, const GroupParameters& parameters,
                      const PluList& list, GroupFiles files);

}  // namespace suite
