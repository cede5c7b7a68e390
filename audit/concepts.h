// What TALSEN keeps of the concept file while it runs: for each concept
// record walked, whether it is in use, its code and its description, and the
// PLU of its LCC record. The walk reads both files once; the sales count
// and the report then need no read per sale or per concept.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scan/inventory.h"

namespace suite {

// Positions 9-28 of a concept record, what the sales report prints, held
// in the entry itself: the directory keeps one per concept record walked,
// and a string of 20 characters would take a heap block each.
class ConceptDescription {
 public:
  static constexpr size_t kWidth = 20;
  ConceptDescription() = default;
  ConceptDescription(std::string_view text) { Assign(text); }
  ConceptDescription(const char* text) : ConceptDescription(std::string_view(text)) {}
  // The first 20 characters of the text.
  void Assign(std::string_view text) { size_ = text.copy(bytes_.data(), kWidth); }
  operator std::string_view() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, kWidth> bytes_{};
  size_t size_ = 0;
};

struct ConceptEntry {
  bool live = false;
  std::string code;                // positions 1-7 of the concept record
  ConceptDescription description;  // positions 9-28
  std::string plu;                 // positions 1-5 of the LCC record
};

struct ConceptDirectory {
  // The concept count of the dimension table, and how many of those records
  // the concept file really holds: records past its end are not in use, so
  // no walk goes further.
  int64_t concept_count = 0;
  int64_t walked = 0;
  std::vector<ConceptEntry> entries;  // record n at entries[n - 1]
  const ConceptEntry& at(int64_t n) const { return entries[static_cast<size_t>(n - 1)]; }
};

// Concept records a walk over 1..concept_count reads: the file ends sooner
// when a corrupted dimension table promises more than it holds.
int64_t WalkedConceptCount(Inventory& inv, int64_t concept_count);

// Fills the entry of a concept record where it lies in the directory; its
// PLU is filled in by the index build.
void ReadConceptEntry(std::string_view concept, ConceptEntry* entry);

}  // namespace suite
