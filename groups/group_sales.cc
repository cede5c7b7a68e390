#include "groups/group_sales.h"

namespace suite {

void CountGroupSale(const GroupVariant& variant, GroupFiles files, CardTable& table,
                    const PluList& list, const Sale& sale) {
  bool taken = false;
  // A key of four blanks takes no slot (the card table's rule): its sales
  // go to column 10 rather than into the column the next group will take.
  int column = CardSlot(table, GroupKey(variant, sale).view(), &taken);
  if (taken) files.groups.Write(1, CardTableRecord(table));
  int64_t n = FindPluRecord(list, sale.plu);
  if (n == 0) return;
  size_t offset = 8 * static_cast<size_t>(column - 1);
  files.plus.AddToDouble(n, kQuantitiesPosition + offset, sale.quantity);
  if (variant.receipts) files.plus.AddToDouble(n, kAmountsPosition + offset, sale.amount);
}

}  // namespace suite
