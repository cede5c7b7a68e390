// Adds each sale of the queue to its PLU's record, in the column of its
// group: the first nine groups met take columns 1 to 9 in order, every
// further group shares column 10. TALSEN6 adds the amounts too.
#pragma once

#include "scan/queue.h"
#include "scan/card_table.h"
#include "groups/plu_list.h"
#include "scan/sums_accumulator.h"
#include "groups/variants.h"

namespace suite {

struct GroupFiles {
  RecordFile& plus;    // VTAPLU.VTA
  RecordFile& groups;  // TARJET.VTA
};

// A sale whose PLU is not in the list is dropped silently; its group still
// takes its column. Every sale of the queue comes here: defined in the
// header, so that the scan's loop makes no call for it.
inline void CountGroupSale(const GroupVariant& variant, RecordFile& groups, SumsAccumulator& sums,
                           CardTable& table, const PluList& list, const SaleInQueue& sale) {
  // Asked first, while the PLU's bytes are at hand: the answer does not
  // depend on the card table.
  int64_t n = FindPluRecord(list, sale.plu());
  bool taken = false;
  // A key of four blanks takes no slot (the card table's rule): its sales
  // go to column 10 rather than into the column the next group will take.
  int column = CardSlot(table, GroupKeyNumber(variant, sale), &taken);
  if (taken) groups.Write(1, CardTableRecord(table));
  if (n == 0) return;
  // Only TALSEN6 reads the amounts.
  if (variant.receipts) {
    sums.Add(n, column, sale.quantity, sale.amount());
  } else {
    sums.AddQuantity(n, column, sale.quantity);
  }
}

}  // namespace suite
