/*
 * Bounds the concept walk and fills directory entries from raw records.
 */
#include "audit/concepts.h"

#include <algorithm>

namespace suite {

int64_t WalkedConceptCount(Inventory& inv, int64_t concept_count) {
  // A negative count becomes 0, walking nothing.
  return std::max<int64_t>(0, std::min(concept_count, inv.concepts.RecordCount()));
}

void ReadConceptEntry(std::string_view concept, ConceptEntry* entry) {
  entry->live = IsLive(concept);
  entry->code.assign(concept.substr(0, 7));
  // Position 8 is skipped; substr throws if the record is shorter than 8.
  entry->description.Assign(concept.substr(8, ConceptDescription::kWidth));
}

}  // namespace suite
