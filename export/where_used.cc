/*
 * Recomputes one ingredient's consumption from recipes and sales, compares it with the stored
 * sums, and only then lays out the contributions as rows. The code leads to a record number, which
 * selects both the stored sums and the matching additions of each expanded concept. The walk fills
 * the running sums and the per-slot origins together, so the rows come from the very products that
 * were compared. An unknown code or a differing sum ends in ExportRefused before the table is
 * built.
 */
#include "export/where_used.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "audit/concepts.h"
#include "audit/consumption.h"
#include "audit/consumption_report.h"
#include "common/exit_status.h"
#include "common/record_fields.h"
#include "common/csv_format.h"
#include "export/work_exports.h"
#include "export/work_files.h"
#include "scan/inventory.h"
#include "scan/quantity_columns.h"

namespace suite {
namespace {

// One row before it is written: which concept, which path, how much.
struct Origin {
  // Record number, counted from 1; it finds the concept and its LCC record again when the row is
  // made.
  int64_t concept;
  AdditionPath path;
  float applied;  // the path quantity with the allowance, as it was added
  double sold;
};

// The array carries no terminator, so its size is passed along; a leading NUL marks an absent code
// and gives an empty text.
std::string CodeText(const std::array<char, 7>& code) {
  return code[0] == '\0' ? "" : CsvText(std::string(code.data(), code.size()));
}

// Zero stands for no line and becomes an empty cell, so a printed number is at least 1.
TableCell LineNumber(uint8_t line) { return line == 0 ? TableCell::Empty() : TableCell::Number(line, NumberShape::kCount); }

// Two sums are the same when they are the same double, bit for bit: a
// NaN in the file is no sum the recipes give.
bool SameSum(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// k counts from 0 but the shown number from 1: an unnamed slot 3 reads "COLUMNA 4".
std::string SlotName(const std::array<std::string, 10>& names, size_t k) {
  return names[k].empty() ? "COLUMNA " + std::to_string(k + 1) : names[k];
}

}  // namespace

// The length is tested first, so code[0] exists even for an empty argument. "2000150" passes;
// "4000150" and "200015" do not.
bool IsIngredientCode(const std::string& code) {
  if (code.size() != 7 || code[0] < '1' || code[0] > '3') return false;
  for (char c : code)
    if (c < '0' || c > '9') return false;
  return true;
}

ReportTable WhereUsedTable(Session& s, const std::string& code) {
  TalsenResults f(s);
  RequireFile(s, kConsumptionFile, "no run of talsen has computed the consumption here");
  Inventory& inv = f.inventory;
  std::string_view found;
  int64_t n = 0;
  // Finding a record is not enough: its first seven characters must equal the code asked for. On
  // success n is the ingredient's record number, used below for the stored sums and to pick out
  // additions.
  if (!LookUpIngredient(inv, code, &found, &n) || found.substr(0, 7) != code)
    throw ExportRefused{kExitFatal, "no ingredient in use has the code " + code};
  const std::string ingredient(found);  // the next lookup reads over it
  RecordFile consumption(s, kConsumptionFile, kConsumptionRecordLength, OpenMode::kReadOnly);
  const std::array<double, 10> in_file = SalesSums(consumption.Read(n));
  const IngredientFigures figures = WholeUnitFigures(ingredient, in_file);

  // The pass's walk: every live concept that sold, expanded once, its
  // additions applied to every slot that sold, in concept order.
  ConceptExpander expander(inv, inv.allowance);
  // Must come before the first expansion, because the loop below reads Paths()[i] as the path of
  // additions[i].
  expander.TracePaths();
  std::array<std::vector<Origin>, 10> origins;
  std::array<double, 10> sums{};
  Record sold_record;
  int64_t walked = WalkedConceptCount(inv, inv.dimensions.ConceptCount());
  for (int64_t c = 1; c <= walked; ++c) {
    std::string_view concept = inv.concepts.View(c);
    if (!IsLive(concept)) continue;
    sold_record.assign(f.sums.View(c));
    ConceptConsumption consumed = ExpandSoldConcept(expander, concept, sold_record);
    if (consumed.expansion == nullptr) continue;
    const Expansion& additions = *consumed.expansion;
    // An ingredient reached by several paths has several additions here; each stays separate and
    // gets its own row.
    for (size_t i = 0; i < additions.size(); ++i) {
      if (additions[i].ingredient != n) continue;
      for (size_t k = 0; k < 10; ++k) {
        double sold = consumed.sold[k];
        if (!SlotSold(sold)) continue;
        // The float is widened before multiplying and the products are added one by one.
        // Floating-point sums depend on order, so merging or reordering additions could change the
        // last bit and make the comparison below refuse a good file. A quantity of 0.25 with 12
        // sold adds 3.
        sums[k] += static_cast<double>(additions[i].quantity) * sold;
        origins[k].push_back({c, expander.Paths()[i], additions[i].quantity, sold});
      }
    }
  }
  std::array<std::string, 10> names = SlotNames(ParseCardTable(f.cards.Read(1)));
  // All ten slots are compared, also those that get no rows later; the first that differs is named
  // in the message.
  for (size_t k = 0; k < 10; ++k) {
    if (SameSum(sums[k], in_file[k])) continue;
    throw ExportRefused{kExitFatal, "VTAINS.VTA does not hold what the recipes give for " + code + " (" +
                                        SlotName(names, k) + ": " + ExactFigure(in_file[k]) + ", the recipes " +
                                        ExactFigure(sums[k]) +
                                        "): the recipes changed after the last run of talsen, or its"
                                        " consumption pass was stopped"};
  }

  // Divides recipe units into whole units for the last column: with w = 12, a consumption of 3
  // shows as 0.25.
  double w = figures.loose_per_whole;
  ReportTable t{"ORIGEN " + code, "ORIGEN DEL CONSUMO DE UN INSUMO",
                {{"EMPRESA", CsvText(f.company)},
                 {"INSUMO", code + " " + CsvText(GetText(ingredient, 9, 45))},
                 {"UNIDAD", CsvFigure(w) + " unidades de receta por unidad"}},
                {}, {}};
  for (const char* name : {"TARJETA", "CONCEPTO", "PLU", "DESCRIPCION", "SECCION", "LINEA", "RECETA COMPUESTA",
                           "LINEA COMPUESTA", "RECETA BASE", "LINEA BASE", "CANTIDAD", "MERMA %",
                           "CANTIDAD APLICADA", "VENDIDO", "CONSUMO RECETA", "CONSUMO"})
    AddHeading(t.heading, name);
  RecordFile lcc(s, FileNameOf(LccName(inv.names.concepts)), kLccLength, OpenMode::kReadOnly, 0,
                 Caching::kReadAhead);
  for (size_t k = 0; k < 10; ++k) {
    // Written as a negation so that a NaN figure is skipped as well as zero and negative ones.
    if (!(figures.slots[k] > 0)) continue;  // a card the report leaves blank
    for (const Origin& o : origins[k]) {
      Record concept = inv.concepts.Read(o.concept);
      // The same product as in the walk, so a slot's rows added in order give its compared sum
      // again.
      double consumed = static_cast<double>(o.applied) * o.sold;
      t.rows.push_back({TableCell::Text(SlotName(names, k)), TableCell::Text(CsvText(GetText(concept, 1, 7))),
                        TableCell::Text(CsvText(GetText(lcc.Read(o.concept), 1, 5))),
                        TableCell::Text(CsvText(GetText(concept, 9, 192))), LineNumber(o.path.section),
                        LineNumber(o.path.line), TableCell::Text(CodeText(o.path.compound)),
                        LineNumber(o.path.compound_line), TableCell::Text(CodeText(o.path.base)),
                        LineNumber(o.path.base_line), TableCell::Number(o.path.quantity, NumberShape::kSingle),
                        inv.allowance ? TableCell::Number(o.path.allowance, NumberShape::kSingle) : TableCell::Empty(),
                        TableCell::Number(o.applied, NumberShape::kSingle), TableCell::Number(o.sold, NumberShape::kExact),
                        TableCell::Number(consumed, NumberShape::kExact),
                        TableCell::Number(consumed / w, NumberShape::kExact)});
    }
  }
  return t;
}

}  // namespace suite
