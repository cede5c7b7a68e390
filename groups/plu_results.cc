/*
 * Pairs each list item that ReadPluEntry accepts with the next record of the file; a skipped item
 * uses up no record, so the two stay in step.
 */
#include "groups/plu_results.h"

namespace suite {

PluResults::PluResults(Session& s, RecordFile& plus)
    : reader_(s, kPluListFile, kLongestPluListItem), plus_(plus) {}

PluResults::Step PluResults::Next(PluRecord* plu) {
  while (!reader_.AtEnd()) {
    PluRecord entry;
    if (!ReadPluEntry(reader_, &entry)) continue;
    Record bytes = plus_.Read(++n_);
    if (!HoldsPluEntry(bytes)) return kNoPluList;
    *plu = ParsePluRecord(bytes);
    if (plu->code != entry.code || plu->name != entry.name) return kOtherList;
    return kPlu;
  }
  return kEnd;
}

}  // namespace suite
