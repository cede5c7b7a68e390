// Sales per concept and card. The first nine card codes met take the card
// slots 1 to 9 in order; every further code is counted in slot 10, "OTROS".
// Sums go to VTAPLU.VTA (ten doubles per concept record), the card table to
// TARJET.VTA. Sales that cannot be tied to a live concept are listed on the
// printer as diagnostic lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "audit/concepts.h"
#include "audit/plu_index.h"
#include "scan/queue.h"
#include "common/record_file.h"
#include "scan/card_table.h"
#include "scan/quantity_columns.h"
#include "scan/sums_accumulator.h"

namespace suite {

constexpr size_t kSalesRecordLength = 80;
extern const char* const kSalesFile;      // VTAPLU.VTA
// A record of VTAPLU.VTA is the ten sums of its concept, one per card slot;
// TALSEN keeps no amounts.
constexpr SumsLayout kSalesSumsLayout{1, false, 0};

struct SalesFiles {
  RecordFile& sums;   // VTAPLU.VTA
  RecordFile& cards;  // TARJET.VTA
};

// Frees the card table and zeroes the sums of concepts 1..walked.
void InitialiseSales(Session& s, SalesFiles files, const ConceptDirectory& concepts);

// A sale whose PLU has no live concept in the index (FindLiveConcept's
// answer: 0 or kNoLiveConcept): the whole lookup, which prints why it is
// not counted (true then), or finds the concept after all and counts the
// sale in slot. A line for a PLU the index does not know goes into `lines`
// when given (the scan keeps them open from sale to sale).
bool CountUnlinkedSale(Session& s, SumsAccumulator& sums, const PluIndex& index,
                       const ConceptDirectory& concepts, const Sale& sale, int slot, int64_t live,
                       FormedLines* lines = nullptr);

// Counts one sale into the sums of the concepts (records 1 to the walked
// count of VTAPLU.VTA) and the card table (TARJET.VTA); returns true when
// it printed a diagnostic line. Every sale of the queue comes here: defined
// in the header, so that the scan's loop makes no call for the sales that
// count.
inline bool CountSale(Session& s, SumsAccumulator& sums, RecordFile& cards, CardTable& table,
                      const PluIndex& index, const ConceptDirectory& concepts, const SaleInQueue& sale,
                      FormedLines* lines = nullptr) {
  // Most sales are of a PLU with a live concept: one probe finds its sums.
  // Asked first, while the PLU's bytes are at hand: the answer does not
  // depend on the card table.
  int64_t live = FindLiveConcept(index, sale.plu());
  bool taken = false;
  int slot = CardSlot(table, sale.card(), &taken);
  if (taken) cards.Write(1, CardTableRecord(table));
  if (live <= 0) return CountUnlinkedSale(s, sums, index, concepts, sale.Whole(), slot, live, lines);
  sums.AddQuantity(live, slot, sale.quantity);
  return false;
}

}  // namespace suite
