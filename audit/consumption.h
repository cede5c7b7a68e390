// The consumption of every ingredient per card slot: each concept that sold
// is expanded through its three recipe sections, and through the base and
// compound recipes they name, down to ingredients. The result is
// VTAINS.VTA, ten 8-byte sums per ingredient record, in recipe units.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "audit/concepts.h"
#include "scan/inventory.h"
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

// Where an addition came from: the concept's section and line, and the
// lines of the compound and the base recipe it went through (line 0 and a
// blank code where it went through none), with the path quantity before
// the allowance and the allowance percentage that went with it.
struct AdditionPath {
  uint8_t section = 0;        // 1 to 3
  uint8_t line = 0;           // 1 to 10
  uint8_t compound_line = 0;  // 1 to 20
  uint8_t base_line = 0;      // 1 to 20
  std::array<char, 7> compound{}, base{};  // the recipes' codes
  float quantity = 0;                      // one unit's quantity along the path
  float allowance = 0;  // the line's percentage in section 1, 0 in the others
};

// Expands concept records one after another into their additions, in the
// order of their sections, lines and the lines below them. The same code
// always finds the same record while the pass runs, so a base or compound
// recipe met under many concepts is read, and the codes of its lines looked
// up, once: its lines are kept resolved (memory grows with the recipe
// files, never with the queue).
class ConceptExpander {
 public:
  ConceptExpander(Inventory& inv, bool allowance);
  // The additions of one concept record, valid until the next call.
  const Expansion& Expand(std::string_view concept);
  // The same additions in the same order, each handed to
  // to.Take(ingredient, quantity) as it is formed, with no list kept: the
  // consumption pass applies them as they come (defined where it does).
  template <class To>
  void ExpandInto(std::string_view concept, To& to) {
    Walk<false>(concept, to);
  }
  // From now on each expansion also tells where each addition came from:
  // Paths()[i] is the path of addition i (the consumption pass has no use
  // for them and does not ask).
  void TracePaths() { trace_ = true; }
  const std::vector<AdditionPath>& Paths() const { return paths_; }

 private:
  // A line of a base recipe: the ingredient record its code finds (0 when
  // it finds none) and its quantity.
  struct ResolvedLine {
    int64_t ingredient;
    float quantity;
  };
  // A line of a compound recipe: the base recipe (a code of type 4) or the
  // ingredient its code finds, 0 when it finds none, and its quantity.
  struct CompoundLine {
    int64_t record;
    float quantity;
    bool base_recipe;
    std::array<char, 7> code;  // the line's code, for the paths when tracing
  };
  // Where a recipe's resolved lines lie in base_lines_ or compound_lines_.
  struct ResolvedRecipe {
    bool resolved = false;
    uint32_t first = 0, count = 0;
  };

  // The walk, with the paths noted (kTrace) or not, handing each addition
  // to to.Take(ingredient, quantity) as it is formed.
  template <bool kTrace, class To>
  void Walk(std::string_view concept, To& to);
  template <bool kTrace, class To>
  void Add(To& to, int64_t ingredient, float a, float p);
  // The base recipe at record `number`, which `code` found.
  template <bool kTrace, class To>
  void ExpandBaseRecipe(To& to, int64_t number, std::string_view code, float m, float p);
  template <bool kTrace, class To>
  void ExpandCompoundRecipe(To& to, std::string_view code, float m, float p);
  // The base recipe at record `number`, whose lookup found it.
  const ResolvedRecipe& Resolve(int64_t number);
  const ResolvedRecipe& ResolveCompound(int64_t number);
  // The first time a recipe is met: its lines read and their codes looked up.
  const ResolvedRecipe& ResolveLines(int64_t number);
  const ResolvedRecipe& ResolveCompoundLines(int64_t number);

  Inventory& inv_;
  InventoryLookups lookups_;
  bool allowance_;
  Expansion out_;
  // Record n at [n - 1], as far as the recipes reach: the records looked
  // up, not the size of the file.
  std::vector<ResolvedRecipe> base_recipes_;
  std::vector<ResolvedLine> base_lines_;
  std::vector<ResolvedRecipe> compound_recipes_;  // as base_recipes_
  std::vector<CompoundLine> compound_lines_;
  bool trace_ = false;
  AdditionPath at_;  // the path being walked, when tracing
  std::vector<AdditionPath> paths_;
};

// What one live concept record adds to the consumption: the units it sold
// per card slot and, when some slot sold, the additions of one unit, the
// same for every slot that sold. The where-used reads the concepts through
// it, and the consumption pass through the same SalesSums and AnySlotSold,
// so both count the same sales.
struct ConceptConsumption {
  std::array<double, 10> sold{};
  const Expansion* expansion = nullptr;  // null when no slot sold
};
ConceptConsumption ExpandSoldConcept(ConceptExpander& expander, std::string_view concept,
                                     std::string_view sums);

// A slot's sales are expanded when they are not 0: returns count too.
inline bool SlotSold(double sold) { return sold != 0; }
inline bool AnySlotSold(const std::array<double, 10>& sold) {
  for (double units : sold)
    if (SlotSold(units)) return true;
  return false;
}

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
