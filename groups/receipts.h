// TALSEN6's receipts: for every group column (point of sale) with sales, a
// narrow section on the 40-column receipt printer, ended by blank paper
// and a cut. There is no pause, no cancel and no paging.
#pragma once

#include "groups/group_sales.h"
#include "params/parameters.h"

namespace suite {

void PrintReceipts(Session& s, const GroupParameters& parameters, const PluList& list,
                   GroupFiles files);

}  // namespace suite
