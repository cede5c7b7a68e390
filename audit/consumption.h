// The consumption of every ingredient per card slot: each concept that sold
// is expanded through its three recipe sections, and through the base and
// compound recipes they name, down to ingredients. The result is
// VTAINS.VTA, ten 8-byte sums per ingredient record, in recipe units.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "audit/concepts.h"
#include "audit/inventory.h"
#include "common/record_file.h"

namespace suite {

constexpr size_t kConsumptionRecordLength = 80;
extern const char* const kConsumptionFile;  // VTAINS.VTA

// One addition of a concept's recipe: an ingredient record and the quantity
// that one unit sold consumes along one path, allowance included. The path
// quantity is a 4-byte real, each product rounded to 4-byte precision as it
// is formed.
struct Addition {
  int64_t ingredient;
  float quantity;
};
using Expansion = std::vector<Addition>;

// The additions of one concept record, in the order of its sections, lines
// and the lines below them.
Expansion ExpandConcept(Inventory& inv, std::string_view concept, bool allowance);

// A path quantity raised by an allowance percentage, in 4-byte reals
// operation by operation: (100 + p) x a / 100.
float WithAllowance(float a, float p);

// Ingredient records that the walks and lookups can reach: the ingredient
// count, but no further than the ingredient file's end.
int64_t ReachableIngredients(Inventory& inv);

struct ConsumptionFiles {
  RecordFile& sums;         // VTAPLU.VTA, units sold per concept and slot
  RecordFile& consumption;  // VTAINS.VTA
};

// Clears VTAINS.VTA and adds every sold concept's consumption into it. The
// operator may cancel with the stop check; what was added stays.
void ComputeConsumption(Session& s, Inventory& inv, const ConceptDirectory& concepts,
                        ConsumptionFiles files);

}  // namespace suite
