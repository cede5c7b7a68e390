#include "groups/group_sales.h"

namespace suite {

void CountGroupSale(const GroupVariant& variant, RecordFile& groups, PluSums& sums,
                    CardTable& table, const PluList& list, const Sale& sale) {
  bool taken = false;
  // A key of four blanks takes no slot (the card table's rule): its sales
  // go to column 10 rather than into the column the next group will take.
  int column = CardSlot(table, GroupKey(variant, sale).view(), &taken);
  if (taken) groups.Write(1, CardTableRecord(table));
  int64_t n = FindPluRecord(list, sale.plu);
  if (n == 0) return;
  sums.Add(n, column, sale.quantity, sale.amount);
}

}  // namespace suite
