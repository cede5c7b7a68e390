#include "audit/consumption.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "audit/sales.h"
#include "scan/work_box.h"
#include "common/printing_support.h"
#include "common/recorded_run.h"
#include "common/record_fields.h"

namespace suite {

const char* const kConsumptionFile = "VTAINS.VTA";

namespace {

struct RecipeLineData {
  std::string_view code;  // in the recipe's record
  float quantity;
};

// The lines of a recipe list up to its first blank line, read in place:
// they stay valid while the record's file is not read again, and no
// expansion reads a recipe's own file while walking its lines.
struct RecipeLines {
  std::array<RecipeLineData, 20> lines;
  size_t count = 0;
  size_t size() const { return count; }
  const RecipeLineData& operator[](size_t i) const { return lines[i]; }
  const RecipeLineData* begin() const { return lines.data(); }
  const RecipeLineData* end() const { return lines.data() + count; }
};

// Line k (from 0) of a list starting at position `first` of a whole
// record, read in place; false at a blank line, which ends the list.
bool RecipeLineAt(std::string_view record, size_t first, size_t k, RecipeLineData* line) {
  size_t at = first + 11 * k;
  if (record[at - 1] == ' ') return false;
  *line = {std::string_view(record.data() + at - 1, 7), GetFloat(record, at + 7)};
  return true;
}

RecipeLines ReadRecipeLines(std::string_view record, size_t first, int count) {
  RecipeLines lines;
  for (size_t k = 0; k < static_cast<size_t>(count) && k < 20; ++k) {
    if (!RecipeLineAt(record, first, k, &lines.lines[lines.count])) break;
    ++lines.count;
  }
  return lines;
}

constexpr size_t kSectionStarts[3] = {205, 315, 425};
constexpr size_t kAllowanceStart = 535;
constexpr size_t kRecipeLinesStart = 51;

}  // namespace

float WithAllowance(float a, float p) {
  float factor = 100.0f + p;
  float raised = factor * a;
  return raised / 100.0f;
}

ConceptExpander::ConceptExpander(Inventory& inv, bool allowance)
    : inv_(inv), lookups_(inv), allowance_(allowance) {}

// A path ends at an ingredient: the addition carries the line's allowance.
// In line where the walk forms an addition, with what `to` does with it.
template <bool kTrace, class To>
__attribute__((always_inline)) inline void ConceptExpander::Add(To& to, int64_t ingredient, float a, float p) {
  to.Take(ingredient, allowance_ ? WithAllowance(a, p) : a);
  if constexpr (kTrace) {
    at_.quantity = a;
    at_.allowance = p;
    paths_.push_back(at_);
  }
}

// A lookup that found record `number` of its file: a recipe met before is
// answered from the table at once.
inline const ConceptExpander::ResolvedRecipe& ConceptExpander::Resolve(int64_t number) {
  auto at = static_cast<size_t>(number - 1);
  if (at < base_recipes_.size() && base_recipes_[at].resolved) return base_recipes_[at];
  return ResolveLines(number);
}

const ConceptExpander::ResolvedRecipe& ConceptExpander::ResolveLines(int64_t number) {
  // The table reaches as far as the highest record looked up so far.
  if (static_cast<size_t>(number) > base_recipes_.size()) base_recipes_.resize(static_cast<size_t>(number));
  ResolvedRecipe& r = base_recipes_[static_cast<size_t>(number - 1)];
  r.resolved = true;
  r.first = static_cast<uint32_t>(base_lines_.size());
  std::string_view recipe = inv_.base_recipes.View(number);
  for (const RecipeLineData& line : ReadRecipeLines(recipe, kRecipeLinesStart, 20))
    base_lines_.push_back({lookups_.Ingredient(line.code), line.quantity});
  r.count = static_cast<uint32_t>(base_lines_.size()) - r.first;
  return r;
}

inline const ConceptExpander::ResolvedRecipe& ConceptExpander::ResolveCompound(int64_t number) {
  auto at = static_cast<size_t>(number - 1);
  if (at < compound_recipes_.size() && compound_recipes_[at].resolved) return compound_recipes_[at];
  return ResolveCompoundLines(number);
}

// A compound recipe's lines name base recipes (a code starting with "4")
// and ingredients (any other code).
const ConceptExpander::ResolvedRecipe& ConceptExpander::ResolveCompoundLines(int64_t number) {
  if (static_cast<size_t>(number) > compound_recipes_.size())
    compound_recipes_.resize(static_cast<size_t>(number));
  ResolvedRecipe& r = compound_recipes_[static_cast<size_t>(number - 1)];
  r.resolved = true;
  r.first = static_cast<uint32_t>(compound_lines_.size());
  std::string_view recipe = inv_.compound_recipes.View(number);
  for (const RecipeLineData& line : ReadRecipeLines(recipe, kRecipeLinesStart, 20)) {
    bool base_recipe = line.code[0] == '4';
    int64_t n = base_recipe ? lookups_.BaseRecipe(line.code) : lookups_.Ingredient(line.code);
    CompoundLine resolved{n, line.quantity, base_recipe, {}};
    line.code.copy(resolved.code.data(), resolved.code.size());
    compound_lines_.push_back(resolved);
  }
  r.count = static_cast<uint32_t>(compound_lines_.size()) - r.first;
  return r;
}

template <bool kTrace, class To>
inline void ConceptExpander::ExpandBaseRecipe(To& to, int64_t number, std::string_view code, float m, float p) {
  const ResolvedRecipe& r = Resolve(number);
  const ResolvedLine* lines = base_lines_.data() + r.first;
  for (uint32_t i = 0; i < r.count; ++i) {
    if constexpr (kTrace) {
      code.copy(at_.base.data(), at_.base.size());
      at_.base_line = static_cast<uint8_t>(i + 1);
    }
    float a = m * lines[i].quantity;
    if (lines[i].ingredient != 0) Add<kTrace>(to, lines[i].ingredient, a, p);
  }
}

template <bool kTrace, class To>
inline void ConceptExpander::ExpandCompoundRecipe(To& to, std::string_view code, float m, float p) {
  int64_t n = lookups_.CompoundRecipe(code);
  if (n == 0) return;
  const ResolvedRecipe& r = ResolveCompound(n);
  for (uint32_t i = r.first; i < r.first + r.count; ++i) {
    const CompoundLine& line = compound_lines_[i];
    if constexpr (kTrace) {
      code.copy(at_.compound.data(), at_.compound.size());
      at_.compound_line = static_cast<uint8_t>(i - r.first + 1);
      at_.base = {};
      at_.base_line = 0;
    }
    float a = m * line.quantity;
    if (line.record == 0) continue;
    if (line.base_recipe) {
      ExpandBaseRecipe<kTrace>(to, line.record, std::string_view(line.code.data(), line.code.size()), a, p);
    } else {
      Add<kTrace>(to, line.record, a, p);
    }
  }
}

template <bool kTrace, class To>
void ConceptExpander::Walk(std::string_view concept, To& to) {
  for (int k = 0; k < 3; ++k) {
    // The concept's lines are walked once a run: read where they lie.
    RecipeLineData line;
    for (size_t i = 0; i < 10 && RecipeLineAt(concept, kSectionStarts[k], i, &line); ++i) {
      if constexpr (kTrace) {
        at_ = AdditionPath();
        at_.section = static_cast<uint8_t>(k + 1);
        at_.line = static_cast<uint8_t>(i + 1);
      }
      float p = k == 0 ? GetFloat(concept, kAllowanceStart + 4 * i) : 0.0f;
      unsigned char t = static_cast<unsigned char>(line.code[0]);
      if (t < '4') {
        if (int64_t n = lookups_.Ingredient(line.code)) Add<kTrace>(to, n, line.quantity, p);
      } else if (t < '5') {
        if (int64_t n = lookups_.BaseRecipe(line.code)) ExpandBaseRecipe<kTrace>(to, n, line.code, line.quantity, p);
      } else if (t < '6') {
        ExpandCompoundRecipe<kTrace>(to, line.code, line.quantity, p);
      }
      // Codes from "6" up name nothing that is consumed.
    }
  }
}

const Expansion& ConceptExpander::Expand(std::string_view concept) {
  out_.clear();  // its room is kept from one concept to the next
  paths_.clear();
  struct ToList {
    Expansion& out;
    void Take(int64_t ingredient, float quantity) { out.push_back({ingredient, quantity}); }
  } to{out_};
  if (trace_) {
    Walk<true>(concept, to);
  } else {
    Walk<false>(concept, to);
  }
  return out_;
}

ConceptConsumption ExpandSoldConcept(ConceptExpander& expander, std::string_view concept,
                                     std::string_view sums) {
  ConceptConsumption c;
  c.sold = SalesSums(sums);
  if (AnySlotSold(c.sold)) c.expansion = &expander.Expand(concept);
  return c;
}

int64_t ReachableIngredients(Inventory& inv) {
  return std::max<int64_t>(
      0, std::min(inv.dimensions.IngredientCount(), inv.ingredients.RecordCount()));
}

namespace {

// Returns false when there is nothing to clear.
bool ClearConsumption(Session& s, Inventory& inv, RecordFile& consumption) {
  ShowStepTitle(s, "Inicializando...     ");
  ShowWorkFile(s, "VTAINS.VTA   ");
  ShowStatusLine(s, "Inicializando consumo de INSUMOS por tarjeta, favor de esperar...");
  int64_t n1 = inv.dimensions.IngredientCount();
  // Only a count of 0 ends the pass; a negative one clears nothing.
  if (n1 == 0) return false;
  // Records past the end of the ingredient file mirror no ingredient: no
  // lookup finds them and the report never reaches them.
  int64_t reachable = ReachableIngredients(inv);
  // In one piece: the file held in memory grows to its length once, and
  // nothing reads the records while they are cleared, so the progress that
  // clearing them one by one gives is shown after.
  consumption.FillRecords(1, reachable, '\0');
  for (int64_t n = 1; n <= reachable; ++n)
    if (WorkProgressDue(n, reachable)) ShowWorkProgress(s, n, n1);
  return true;
}

// Two 8-byte reals, added and multiplied as two reals are, one pair at a
// time: a record's ten figures take five steps.
using RealPair = double __attribute__((vector_size(16)));
using BitsPair = uint64_t __attribute__((vector_size(16)));

// What a concept adds with each of its additions: the units sold per slot,
// and which slots sold, the figures of the other slots kept as they are.
struct SlotsSold {
  RealPair sold[5];
  BitsPair selling[5];  // all ones for a slot that sold
  bool every = false;
};

// The units sold, ten reals in a row, a pair at a time: a slot sold when
// its units are not 0 (SlotSold), a value that is not a number included.
void SetSlotsSold(const std::array<double, 10>& sold, SlotsSold* s) {
  static_assert(sizeof s->sold == sizeof sold);
  std::memcpy(s->sold, sold.data(), sizeof s->sold);
  const RealPair none = {0, 0};
  BitsPair every = ~BitsPair{};
  for (size_t k = 0; k < 5; ++k) {
    s->selling[k] = reinterpret_cast<BitsPair>(s->sold[k] != none);
    every &= s->selling[k];
  }
  s->every = every[0] != 0 && every[1] != 0;
}

// Adds quantity x sold to the two figures of a pair of slots that sold (all
// slots sold, or those of `selling`), the figures lying as the host holds
// reals (little-endian).
template <bool kEverySlot>
__attribute__((always_inline)) inline void AddToPair(char* figures_at, RealPair q, RealPair sold, BitsPair selling) {
  RealPair figures;
  std::memcpy(&figures, figures_at, sizeof figures);
  RealPair sum = figures + q * sold;
  if (!kEverySlot) {
    BitsPair kept, added;
    std::memcpy(&kept, &figures, sizeof kept);
    std::memcpy(&added, &sum, sizeof added);
    added = (added & selling) | (kept & ~selling);
    std::memcpy(&sum, &added, sizeof sum);
  }
  std::memcpy(figures_at, &sum, sizeof sum);
}

// The ten figures of a VTAINS.VTA record, five pairs in a row.
template <bool kEverySlot>
__attribute__((always_inline)) inline void AddToSlots(char* record, double quantity, const SlotsSold& s) {
  const RealPair q = {quantity, quantity};
  AddToPair<kEverySlot>(record, q, s.sold[0], s.selling[0]);
  AddToPair<kEverySlot>(record + 16, q, s.sold[1], s.selling[1]);
  AddToPair<kEverySlot>(record + 32, q, s.sold[2], s.selling[2]);
  AddToPair<kEverySlot>(record + 48, q, s.sold[3], s.selling[3]);
  AddToPair<kEverySlot>(record + 64, q, s.sold[4], s.selling[4]);
}

// Adds each addition of a concept, as the expander forms it, times the
// units sold in every slot that sold, into VTAINS.VTA, whose records 1 to
// `held` lie in memory (at records_, null when they do not). Each figure
// receives its additions in the order of the expansion, as slot after slot
// would give them: only figures of other slots come between, so an
// addition's record is found once for all the slots. An addition past the
// held records goes through the file, which may grow the memory the held
// ones lie in: records_ is then asked for again.
class SlotAdder {
 public:
  SlotAdder(RecordFile& consumption, int64_t held)
      : consumption_(consumption), held_(held), records_(consumption.HeldRecords(held)) {
    in_memory_ = records_ != nullptr ? static_cast<uint64_t>(held) : 0;
  }
  // The units sold of the concept whose additions come next.
  void Sold(const std::array<double, 10>& sold) {
    sold_ = sold;
    SetSlotsSold(sold, &pairs_);
  }
  // Asked for every addition: in line wherever the walk forms one.
  __attribute__((always_inline)) void Take(int64_t ingredient, float q) {
    auto quantity = static_cast<double>(q);
    // Records 1 to in_memory_: a number below 1 wraps past them.
    if (static_cast<uint64_t>(ingredient - 1) < in_memory_) {
      char* record = records_ + static_cast<size_t>(ingredient - 1) * kConsumptionRecordLength;
      if constexpr (kLittleEndianHost) {
        // A finite quantity times the 0 units of a slot that did not sell
        // is a 0, and adding a 0 leaves a figure as it is but for a -0 plus
        // a +0: the figures here, cleared to +0 and only ever added to,
        // never hold a -0 (a sum is -0 only where both terms are), so such
        // a quantity goes to every slot at once. An infinite one or one
        // that is not a number would make its product not a number.
        if (pairs_.every || std::isfinite(quantity)) {
          AddToSlots<true>(record, quantity, pairs_);
        } else {
          AddToSlots<false>(record, quantity, pairs_);
        }
        return;
      }
      for (size_t k = 0; k < 10; ++k) {
        if (!SlotSold(sold_[k])) continue;
        char* field = record + 8 * k;
        PutDouble(field, GetDouble(std::string_view(field, 8), 1) + quantity * sold_[k]);
      }
    } else {
      for (size_t k = 0; k < 10; ++k)
        if (SlotSold(sold_[k])) consumption_.AddToDouble(ingredient, 8 * k + 1, quantity * sold_[k]);
      if (records_ != nullptr) {
        records_ = consumption_.HeldRecords(held_);
        in_memory_ = records_ != nullptr ? static_cast<uint64_t>(held_) : 0;
      }
    }
  }

 private:
  RecordFile& consumption_;
  int64_t held_;
  char* records_;
  uint64_t in_memory_;  // held_ while records_ holds them, else 0
  std::array<double, 10> sold_{};
  SlotsSold pairs_;
};

}  // namespace

void ComputeConsumption(Session& s, Inventory& inv, const ConceptDirectory& concepts,
                        ConsumptionFiles files) {
  if (!ClearConsumption(s, inv, files.consumption)) return;
  ShowStepTitle(s, "Calculando consumo...");
  ShowStatusLine(s, " Cuantificando INSUMOS por tarjeta, favor de esperar...");
  int64_t n4 = concepts.concept_count;
  if (n4 == 0) return;
  ConceptExpander expander(inv, inv.allowance);
  // The cleared records, changed in place.
  SlotAdder adder(files.consumption, ReachableIngredients(inv));
  for (int64_t c = 1; c <= concepts.walked; ++c) {
    std::string_view concept = inv.concepts.View(c);
    CheckPrintStop(s);
    if (s.frame.stop_result == StopResult::kCancelled) {
      NoteConsumptionCutShort(s);
      return;
    }
    // Given for every concept: a pause at the stop check above shows it.
    ShowWorkProgress(s, c, n4);
    if (!IsLive(concept)) continue;
    // Read in place: the pass writes VTAINS.VTA only. The recipe is
    // expanded once and each addition applied to every slot that sold as
    // it is formed: the same additions, in the same order, as expanding it
    // slot by slot.
    const std::array<double, 10> sold = SalesSums(files.sums.View(c));
    if (!AnySlotSold(sold)) continue;
    adder.Sold(sold);
    expander.ExpandInto(concept, adder);
  }
}

}  // namespace suite
