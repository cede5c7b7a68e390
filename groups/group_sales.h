// Adds each sale of the queue to its PLU's record, in the column of its
// group: the first nine groups met take columns 1 to 9 in order, every
// further group shares column 10. TALSEN6 adds the amounts too.
#pragma once

#include "audit/queue.h"
#include "audit/sales.h"
#include "groups/plu_list.h"
#include "groups/plu_sums.h"
#include "groups/variants.h"

namespace suite {

struct GroupFiles {
  RecordFile& plus;    // VTAPLU.VTA
  RecordFile& groups;  // TARJET.VTA
};

// A sale whose PLU is not in the list is dropped silently; its group still
// takes its column.
void CountGroupSale(const GroupVariant& variant, RecordFile& groups, PluSums& sums,
                    CardTable& table, const PluList& list, const Sale& sale);

}  // namespace suite
