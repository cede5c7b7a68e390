#include "audit/consumption.h"

#include <algorithm>
#include <array>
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

ConceptExpander::ConceptExpander(Inventory& inv, bool allowance) : inv_(inv), allowance_(allowance) {}

// A path ends at an ingredient: the addition carries the line's allowance.
void ConceptExpander::Add(int64_t ingredient, float a, float p) {
  out_.push_back({ingredient, allowance_ ? WithAllowance(a, p) : a});
  if (trace_) {
    at_.quantity = a;
    at_.allowance = p;
    paths_.push_back(at_);
  }
}

void ConceptExpander::AddIngredient(std::string_view code, float a, float p) {
  std::string_view ingredient;
  int64_t n = 0;
  if (LookUpIngredient(inv_, code, &ingredient, &n)) Add(n, a, p);
}

const ConceptExpander::ResolvedRecipe& ConceptExpander::Resolve(int64_t number) {
  // The table reaches as far as the highest record looked up so far.
  if (static_cast<size_t>(number) > base_recipes_.size()) base_recipes_.resize(static_cast<size_t>(number));
  ResolvedRecipe& r = base_recipes_[static_cast<size_t>(number - 1)];
  if (r.resolved) return r;
  r.resolved = true;
  r.first = static_cast<uint32_t>(base_lines_.size());
  std::string_view recipe = inv_.base_recipes.View(number);
  for (const RecipeLineData& line : ReadRecipeLines(recipe, kRecipeLinesStart, 20)) {
    std::string_view ingredient;
    int64_t n = 0;
    if (!LookUpIngredient(inv_, line.code, &ingredient, &n)) n = 0;
    base_lines_.push_back({n, line.quantity});
  }
  r.count = static_cast<uint32_t>(base_lines_.size()) - r.first;
  return r;
}

// A compound recipe's lines name base recipes (a code starting with "4")
// and ingredients (any other code).
const ConceptExpander::ResolvedRecipe& ConceptExpander::ResolveCompound(int64_t number,
                                                                         std::string_view recipe) {
  if (static_cast<size_t>(number) > compound_recipes_.size())
    compound_recipes_.resize(static_cast<size_t>(number));
  ResolvedRecipe& r = compound_recipes_[static_cast<size_t>(number - 1)];
  if (r.resolved) return r;
  r.resolved = true;
  r.first = static_cast<uint32_t>(compound_lines_.size());
  for (const RecipeLineData& line : ReadRecipeLines(recipe, kRecipeLinesStart, 20)) {
    std::string_view found;
    int64_t n = 0;
    bool base_recipe = line.code[0] == '4';
    bool known = base_recipe ? LookUpBaseRecipe(inv_, line.code, &found, &n) : LookUpIngredient(inv_, line.code, &found, &n);
    CompoundLine resolved{known ? n : 0, line.quantity, base_recipe, {}};
    line.code.copy(resolved.code.data(), resolved.code.size());
    compound_lines_.push_back(resolved);
  }
  r.count = static_cast<uint32_t>(compound_lines_.size()) - r.first;
  return r;
}

void ConceptExpander::ExpandBaseRecipe(int64_t number, std::string_view code, float m, float p) {
  const ResolvedRecipe& r = Resolve(number);
  for (uint32_t i = r.first; i < r.first + r.count; ++i) {
    const ResolvedLine& line = base_lines_[i];
    if (trace_) {
      code.copy(at_.base.data(), at_.base.size());
      at_.base_line = static_cast<uint8_t>(i - r.first + 1);
    }
    float a = m * line.quantity;
    if (line.ingredient != 0) Add(line.ingredient, a, p);
  }
}

void ConceptExpander::ExpandBaseRecipe(std::string_view code, float m, float p) {
  std::string_view recipe;
  int64_t n = 0;
  if (LookUpBaseRecipe(inv_, code, &recipe, &n)) ExpandBaseRecipe(n, code, m, p);
}

void ConceptExpander::ExpandCompoundRecipe(std::string_view code, float m, float p) {
  std::string_view recipe;
  int64_t n = 0;
  if (!LookUpCompoundRecipe(inv_, code, &recipe, &n)) return;
  const ResolvedRecipe& r = ResolveCompound(n, recipe);
  for (uint32_t i = r.first; i < r.first + r.count; ++i) {
    const CompoundLine& line = compound_lines_[i];
    if (trace_) {
      code.copy(at_.compound.data(), at_.compound.size());
      at_.compound_line = static_cast<uint8_t>(i - r.first + 1);
      at_.base = {};
      at_.base_line = 0;
    }
    float a = m * line.quantity;
    if (line.record == 0) continue;
    if (line.base_recipe) {
      ExpandBaseRecipe(line.record, std::string_view(line.code.data(), line.code.size()), a, p);
    } else {
      Add(line.record, a, p);
    }
  }
}

const Expansion& ConceptExpander::Expand(std::string_view concept) {
  out_.clear();  // its room is kept from one concept to the next
  paths_.clear();
  for (int k = 0; k < 3; ++k) {
    // The concept's lines are walked once a run: read where they lie.
    RecipeLineData line;
    for (size_t i = 0; i < 10 && RecipeLineAt(concept, kSectionStarts[k], i, &line); ++i) {
      if (trace_) {
        at_ = AdditionPath();
        at_.section = static_cast<uint8_t>(k + 1);
        at_.line = static_cast<uint8_t>(i + 1);
      }
      float p = k == 0 ? GetFloat(concept, kAllowanceStart + 4 * i) : 0.0f;
      unsigned char t = static_cast<unsigned char>(line.code[0]);
      if (t < '4') {
        AddIngredient(line.code, line.quantity, p);
      } else if (t < '5') {
        ExpandBaseRecipe(line.code, line.quantity, p);
      } else if (t < '6') {
        ExpandCompoundRecipe(line.code, line.quantity, p);
      }
      // Codes from "6" up name nothing that is consumed.
    }
  }
  return out_;
}

ConceptConsumption ExpandSoldConcept(ConceptExpander& expander, std::string_view concept,
                                     std::string_view sums) {
  ConceptConsumption c;
  c.sold = SalesSums(sums);
  for (double sold : c.sold) {
    if (!SlotSold(sold)) continue;
    c.expansion = &expander.Expand(concept);
    break;
  }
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

SlotsSold SlotsSoldOf(const std::array<double, 10>& sold) {
  SlotsSold s;
  s.every = true;
  for (size_t k = 0; k < 10; ++k) {
    s.sold[k / 2][k % 2] = sold[k];
    s.selling[k / 2][k % 2] = SlotSold(sold[k]) ? ~uint64_t{0} : 0;
    s.every = s.every && SlotSold(sold[k]);
  }
  return s;
}

// Adds quantity x sold to the two figures of a pair of slots that sold (all
// slots sold, or those of `selling`), the figures lying as the host holds
// reals (little-endian).
template <bool kEverySlot>
inline void AddToPair(char* figures_at, RealPair q, RealPair sold, BitsPair selling) {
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
void AddToSlots(char* record, double quantity, const SlotsSold& s) {
  const RealPair q = {quantity, quantity};
  AddToPair<kEverySlot>(record, q, s.sold[0], s.selling[0]);
  AddToPair<kEverySlot>(record + 16, q, s.sold[1], s.selling[1]);
  AddToPair<kEverySlot>(record + 32, q, s.sold[2], s.selling[2]);
  AddToPair<kEverySlot>(record + 48, q, s.sold[3], s.selling[3]);
  AddToPair<kEverySlot>(record + 64, q, s.sold[4], s.selling[4]);
}

// Adds a concept's expansion times its units sold in every slot that sold
// into VTAINS.VTA, whose records 1 to `held` lie in memory at `records`
// (null when they do not). Each figure receives its additions in the order
// of the expansion, as slot after slot would give them: only figures of
// other slots come between, so an addition's record is found once for all
// the slots. An addition past the held records goes through the file, which
// may grow the memory the held ones lie in: `records` is then asked for
// again, here and for the concepts after.
void ApplyExpansion(RecordFile& consumption, char*& records, int64_t held, const Expansion& expansion,
                    const std::array<double, 10>& sold) {
  std::array<size_t, 10> slots;
  size_t selling = 0;
  for (size_t slot = 0; slot < 10; ++slot)
    if (SlotSold(sold[slot])) slots[selling++] = slot;
  const SlotsSold pairs = SlotsSoldOf(sold);
  for (const Addition& add : expansion) {
    auto quantity = static_cast<double>(add.quantity);
    if (records != nullptr && add.ingredient >= 1 && add.ingredient <= held) {
      char* record = records + static_cast<size_t>(add.ingredient - 1) * kConsumptionRecordLength;
      if constexpr (kLittleEndianHost) {
        if (pairs.every) {
          AddToSlots<true>(record, quantity, pairs);
        } else {
          AddToSlots<false>(record, quantity, pairs);
        }
        continue;
      }
      for (size_t k = 0; k < selling; ++k) {
        char* field = record + 8 * slots[k];
        PutDouble(field, GetDouble(std::string_view(field, 8), 1) + quantity * sold[slots[k]]);
      }
    } else {
      for (size_t k = 0; k < selling; ++k)
        consumption.AddToDouble(add.ingredient, 8 * slots[k] + 1, quantity * sold[slots[k]]);
      if (records != nullptr) records = consumption.HeldRecords(held);
    }
  }
}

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
  int64_t held = ReachableIngredients(inv);
  char* records = files.consumption.HeldRecords(held);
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
    // expanded once and applied to every slot that sold: the same
    // additions, in the same order, as expanding it slot by slot.
    ConceptConsumption consumed = ExpandSoldConcept(expander, concept, files.sums.View(c));
    if (consumed.expansion == nullptr) continue;
    ApplyExpansion(files.consumption, records, held, *consumed.expansion, consumed.sold);
  }
}

}  // namespace suite
