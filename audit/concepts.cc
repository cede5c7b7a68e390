#include "audit/concepts.h"

#include <algorithm>

namespace suite {

int64_t WalkedConceptCount(Inventory& inv, int64_t concept_count) {
  return std::max<int64_t>(0, std::min(concept_count, inv.concepts.RecordCount()));
}

ConceptEntry ReadConceptEntry(std::string_view concept) {
  ConceptEntry e;
  e.live = IsLive(concept);
  e.code = GetText(concept, 1, 7);
  e.description = GetText(concept, 9, 20);
  return e;
}

}  // namespace suite
