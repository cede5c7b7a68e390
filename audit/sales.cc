#include "audit/sales.h"

#include "audit/diagnostic_lines.h"
#include "scan/work_box.h"
#include "common/record_fields.h"

namespace suite {

const char* const kSalesFile = "VTAPLU.VTA";

void InitialiseSales(Session& s, SalesFiles files, const ConceptDirectory& concepts) {
  ShowWorkSystem(s, "TARVO-VENTAS ");
  ShowStepTitle(s, "Inicializando...     ");
  ShowWorkFile(s, "VTAPLU.VTA   ");
  ShowStatusLine(s, " Inicializando ventas de PLUs por tarjeta, favor de esperar...");
  files.cards.Write(1, std::string(kCardTableLength, ' '));
  if (concepts.concept_count <= 0) return;
  // Records past the end of the concept file mirror no concept: no walk
  // ever reads them, so they are not written. In one piece, as the
  // consumption pass clears VTAINS.VTA: nothing reads the records while
  // they are cleared, so the progress that clearing them one by one gives
  // is shown after.
  files.sums.FillRecords(1, concepts.walked, '\0');
  for (int64_t n = 1; n <= concepts.walked; ++n)
    if (WorkProgressDue(n, concepts.walked)) ShowWorkProgress(s, n, concepts.concept_count);
}

namespace {

// A sale of a PLU that the index may hold: its record tells why the sale
// has no live concept, or finds the concept after all. Out of line, so
// that the common PLU the index does not know keeps no registers for it.
__attribute__((noinline)) bool CountIndexedSale(Session& s, SumsAccumulator& sums, const PluIndex& index,
                                                const ConceptDirectory& concepts, const Sale& sale, int slot,
                                                FormedLines* lines) {
  const Record* match = FindPlu(index, sale.plu);
  if (match == nullptr) {
    PrintUnknownPluLine(s, sale, lines);
    return true;
  }
  int64_t n = GetInt16(*match, 13);
  if (n == 0) {
    PrintNoPointerLine(s, sale);
    return true;
  }
  const ConceptEntry& concept = concepts.at(n);
  if (!concept.live) {
    PrintDeadConceptLine(s, sale, concept.code);
    return true;
  }
  sums.AddQuantity(n, slot, sale.quantity);
  return false;
}

}  // namespace

bool CountUnlinkedSale(Session& s, SumsAccumulator& sums, const PluIndex& index,
                       const ConceptDirectory& concepts, const Sale& sale, int slot, int64_t live,
                       FormedLines* lines) {
  // A PLU the index does not know, as most of these are, needs no search.
  if (live != 0) return CountIndexedSale(s, sums, index, concepts, sale, slot, lines);
  PrintUnknownPluLine(s, sale, lines);
  return true;
}

}  // namespace suite
