/*
 * Reads a TALSEN run's files back and yields, one call at a time, the concepts and ingredients its
 * two reports list. TalsenReadBack comes first: both walkers keep a reference to it, so it must
 * outlive them, and they fix their last record from its inventory when built. Each walker counts
 * record numbers up from 1, reads the same number in each file it pairs, and passes over what the
 * report leaves out.
 */
#include "audit/talsen_results.h"

#include "audit/concepts.h"
#include "audit/consumption.h"
#include "audit/sales.h"
#include "common/record_fields.h"

namespace suite {

// The concepts are walked through read-ahead windows, the ingredients read
// whole: no system call per record.
TalsenReadBack::TalsenReadBack(Session& s)
    : inventory(s, ReadInventoryNames(s), 0, InventoryReads::kWalksAndLookups),
      sums(s, kSalesFile, kSalesRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead),
      cards(s, kCardTableFile, kCardTableLength, OpenMode::kReadOnly) {
  Record control = inventory.control.Read(1);
  inventory.dimensions = ParseDimensionTable(control);
  inventory.allowance = AllowanceFlag(control);
}

SoldConcepts::SoldConcepts(Session& s, TalsenReadBack& results)
    : results_(results),
      lcc_(s, FileNameOf(LccName(results.inventory.names.concepts)), kLccLength, OpenMode::kReadOnly, 0,
           Caching::kReadAhead),
      walked_(WalkedConceptCount(results.inventory, results.inventory.dimensions.ConceptCount())) {}

// False ends the walk and repeats on later calls; a walked_ of 0 or less gives it at once. *sold
// may then hold parts of a rejected record, so use it only after true.
bool SoldConcepts::Next(SoldConcept* sold) {
  while (n_ < walked_) {
    ++n_;
    sold->concept = results_.inventory.concepts.Read(n_);
    if (!IsLive(sold->concept)) continue;
    sold->sums = SalesSums(results_.sums.Read(n_));
    if (!AnyPositive(sold->sums)) continue;
    sold->plu = GetText(lcc_.Read(n_), 1, 5);
    return true;
  }
  return false;
}

ConsumedIngredients::ConsumedIngredients(Session& s, TalsenReadBack& results, int selection)
    : results_(results),
      consumption_(s, kConsumptionFile, kConsumptionRecordLength, OpenMode::kReadOnly, 0,
                   Caching::kReadAhead),
      exi_(s, FileNameOf(ExiName(results.inventory.names.ingredients)), kExiLength,
           OpenMode::kReadOnly, 0, Caching::kReadAhead),
      selection_(selection),
      reachable_(ReachableIngredients(results.inventory)) {}

bool ConsumedIngredients::Next(ConsumedIngredient* consumed) {
  while (n_ < reachable_) {
    ++n_;
    consumed->ingredient = results_.inventory.ingredients.Read(n_);
    std::array<double, 10> sums = SalesSums(consumption_.Read(n_));
    if (!ConsumptionReportLists(consumed->ingredient, sums, exi_, n_, selection_)) continue;
    consumed->figures = WholeUnitFigures(consumed->ingredient, sums);
    // The 20 flags fill positions 2876 to 2895.
    consumed->selections = GetText(exi_.Read(n_), 2876, 20);
    return true;
  }
  return false;
}

}  // namespace suite
