#include "audit/consumption.h"

#include <algorithm>
#include <array>

#include "audit/sales.h"
#include "audit/work_box.h"
#include "common/printing_support.h"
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

RecipeLines ReadRecipeLines(std::string_view record, size_t first, int count) {
  RecipeLines lines;
  for (int k = 0; k < count && k < 20; ++k) {
    size_t at = first + 11 * static_cast<size_t>(k);
    if (record[at - 1] == ' ') break;
    lines.lines[lines.count++] = {record.substr(at - 1, 7), GetFloat(record, at + 7)};
  }
  return lines;
}

constexpr size_t kSectionStarts[3] = {205, 315, 425};
constexpr size_t kAllowanceStart = 535;
constexpr size_t kRecipeLinesStart = 51;

// A path ends at an ingredient: the addition carries the line's allowance.
void AddIngredient(Inventory& inv, std::string_view code, float a, float p, bool allowance,
                   Expansion* out) {
  std::string_view ingredient;
  int64_t n = 0;
  if (!LookUpIngredient(inv, code, &ingredient, &n)) return;
  out->push_back({n, allowance ? WithAllowance(a, p) : a});
}

void ExpandBaseRecipe(Inventory& inv, std::string_view code, float m, float p, bool allowance,
                      Expansion* out) {
  std::string_view recipe;
  int64_t n = 0;
  if (!LookUpBaseRecipe(inv, code, &recipe, &n)) return;
  for (const RecipeLineData& line : ReadRecipeLines(recipe, kRecipeLinesStart, 20)) {
    float a = m * line.quantity;
    AddIngredient(inv, line.code, a, p, allowance, out);
  }
}

void ExpandCompoundRecipe(Inventory& inv, std::string_view code, float m, float p,
                          bool allowance, Expansion* out) {
  std::string_view recipe;
  int64_t n = 0;
  if (!LookUpCompoundRecipe(inv, code, &recipe, &n)) return;
  for (const RecipeLineData& line : ReadRecipeLines(recipe, kRecipeLinesStart, 20)) {
    float a = m * line.quantity;
    if (line.code[0] == '4') {
      ExpandBaseRecipe(inv, line.code, a, p, allowance, out);
    } else {
      AddIngredient(inv, line.code, a, p, allowance, out);
    }
  }
}

}  // namespace

float WithAllowance(float a, float p) {
  float factor = 100.0f + p;
  float raised = factor * a;
  return raised / 100.0f;
}

Expansion ExpandConcept(Inventory& inv, std::string_view concept, bool allowance) {
  Expansion out;
  for (int k = 0; k < 3; ++k) {
    RecipeLines lines = ReadRecipeLines(concept, kSectionStarts[k], 10);
    for (size_t i = 0; i < lines.size(); ++i) {
      const RecipeLineData& line = lines[i];
      float p = k == 0 ? GetFloat(concept, kAllowanceStart + 4 * i) : 0.0f;
      unsigned char t = static_cast<unsigned char>(line.code[0]);
      if (t < '4') {
        AddIngredient(inv, line.code, line.quantity, p, allowance, &out);
      } else if (t < '5') {
        ExpandBaseRecipe(inv, line.code, line.quantity, p, allowance, &out);
      } else if (t < '6') {
        ExpandCompoundRecipe(inv, line.code, line.quantity, p, allowance, &out);
      }
      // Codes from "6" up name nothing that is consumed.
    }
  }
  return out;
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
  const Record zeros(kConsumptionRecordLength, '\0');
  int64_t reachable = ReachableIngredients(inv);
  for (int64_t n = 1; n <= reachable; ++n) {
    ShowWorkProgress(s, n, n1);
    consumption.Write(n, zeros);
  }
  return true;
}

void ApplyExpansion(RecordFile& consumption, const Expansion& expansion, size_t slot, double sold) {
  for (const Addition& add : expansion)
    consumption.AddToDouble(add.ingredient, 8 * slot + 1, static_cast<double>(add.quantity) * sold);
}

}  // namespace

void ComputeConsumption(Session& s, Inventory& inv, const ConceptDirectory& concepts,
                        ConsumptionFiles files) {
  if (!ClearConsumption(s, inv, files.consumption)) return;
  ShowStepTitle(s, "Calculando consumo...");
  ShowStatusLine(s, " Cuantificando INSUMOS por tarjeta, favor de esperar...");
  int64_t n4 = concepts.concept_count;
  if (n4 == 0) return;
  for (int64_t c = 1; c <= concepts.walked; ++c) {
    std::string_view concept = inv.concepts.View(c);
    CheckPrintStop(s);
    if (s.frame.stop_result == 1) return;
    ShowWorkProgress(s, c, n4);
    if (!IsLive(concept)) continue;
    std::array<double, 10> sold = SalesSums(files.sums.Read(c));
    // The recipe is expanded once and applied to every slot that sold: the
    // same additions, in the same order, as expanding it slot by slot.
    bool expanded = false;
    Expansion expansion;
    for (size_t slot = 0; slot < 10; ++slot) {
      if (sold[slot] == 0) continue;
      if (!expanded) {
        expansion = ExpandConcept(inv, concept, inv.allowance);
        expanded = true;
      }
      ApplyExpansion(files.consumption, expansion, slot, sold[slot]);
    }
  }
}

}  // namespace suite
