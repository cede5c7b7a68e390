#include "export/work_exports.h"

#include <array>
#include <vector>

#include "audit/concepts.h"
#include "audit/consumption.h"
#include "audit/consumption_report.h"
#include "scan/inventory.h"
#include "audit/sales.h"
#include "audit/talsen_results.h"
#include "common/exit_status.h"
#include "common/trim_blanks.h"
#include "common/csv_format.h"
#include "groups/group_report.h"
#include "groups/plu_list.h"
#include "groups/plu_results.h"
#include "params/parameters.h"

namespace suite {
namespace {

using Row = std::vector<std::string>;

void Require(Session& s, const std::string& name, const std::string& what) {
  if (!s.env.files->Exists(name))
    throw ExportRefused{kExitFatal, name + " is missing: " + what};
}

// The VTAPLU.VTA of TALSEN: its first bytes are sums, never a PLU entry.
void RequireTalsenSums(RecordFile& sums) {
  if (HoldsPluEntry(sums.Read(1)))
    throw ExportRefused{kExitUsage,
                        "VTAPLU.VTA holds the PLU list of a group program (talsen2 to talsen6),"
                        " not the sales of talsen: run talsen first"};
}

// Column headings: the card or group codes of TARJET.VTA as text.
void AppendColumnHeadings(Row& row, const CardTable& table, const std::string& prefix) {
  std::array<std::string, 9> codes;
  for (size_t k = 0; k < 9; ++k) codes[k] = CsvText(table.codes[k]);
  AppendFigureHeadings(row, codes, prefix);
}

ExportRefused NotAPluList() {
  return ExportRefused{kExitUsage,
                       "VTAPLU.VTA does not hold the PLU list of a group program (it holds the"
                       " sales of talsen, or less than the list): run one of talsen2 to talsen6"
                       " first"};
}

void RequireTalsenRun(Session& s) {
  Require(s, kNameFile, "this folder has no inventory (is it a station's data folder?)");
  Require(s, kSalesFile, "no run of talsen has left its result here");
  Require(s, kCardTableFile, "no run of talsen has left its result here");
}

}  // namespace

std::string ExportSales(Session& s) {
  RequireTalsenRun(s);
  TalsenResults f(s);
  RequireTalsenSums(f.sums);
  std::string out;
  Row heading = {"CONCEPTO", "PLU", "DESCRIPCION"};
  AppendColumnHeadings(heading, ParseCardTable(f.cards.Read(1)), "");
  AppendCsvRecord(out, heading);
  SoldConcepts concepts(s, f);
  SoldConcept sold;
  while (concepts.Next(&sold)) {
    Row row = {CsvText(GetText(sold.concept, 1, 7)), CsvText(sold.plu),
               CsvText(GetText(sold.concept, 9, 192))};
    AppendCountedFigures(row, sold.sums);
    AppendCsvRecord(out, row);
  }
  return out;
}

std::string ExportConsumption(Session& s, int selection) {
  RequireTalsenRun(s);
  Require(s, kConsumptionFile, "no run of talsen has computed the consumption here");
  if (selection == kSelectionOfParameters)
    selection = s.env.files->Exists(kAuditParameterFile) ? ReadAuditParameters(s).selection : 0;
  TalsenResults f(s);
  RequireTalsenSums(f.sums);
  std::string out;
  Row heading = {"INSUMO", "DESCRIPCION", "UNIDAD"};
  AppendColumnHeadings(heading, ParseCardTable(f.cards.Read(1)), "");
  AppendCsvRecord(out, heading);
  ConsumedIngredients ingredients(s, f, selection);
  ConsumedIngredient consumed;
  while (ingredients.Next(&consumed)) {
    const IngredientFigures& figures = consumed.figures;
    Row row = {CsvText(GetText(consumed.ingredient, 1, 7)), CsvText(GetText(consumed.ingredient, 9, 45)),
               CsvFigure(figures.loose_per_whole)};
    AppendCountedFigures(row, figures.slots);
    AppendCsvRecord(out, row);
  }
  return out;
}

std::string ExportGroups(Session& s, bool amounts) {
  Require(s, kSalesFile, "no run of talsen2 to talsen6 has left its result here");
  Require(s, kCardTableFile, "no run of talsen2 to talsen6 has left its result here");
  RecordFile plus(s, kSalesFile, kPluRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  if (plus.RecordCount() > 0 && !HoldsPluEntry(plus.Read(1))) throw NotAPluList();
  Require(s, kPluListFile, "the PLU list of the last run is not here");
  GroupParameters parameters;
  if (s.env.files->Exists(kGroupParameterFile)) parameters = ReadGroupParameters(s);
  RecordFile groups(s, kCardTableFile, kCardTableLength, OpenMode::kReadOnly);
  CardTable table = ParseCardTable(groups.Read(1));
  std::string out;
  Row heading = {"PLU", "DESCRIPCION"};
  AppendColumnHeadings(heading, table, "");
  if (amounts) AppendColumnHeadings(heading, table, "IMPORTE");
  AppendCsvRecord(out, heading);
  PluResults results(s, plus);
  PluRecord plu;
  for (PluResults::Step step; (step = results.Next(&plu)) != PluResults::kEnd;) {
    if (step == PluResults::kNoPluList) throw NotAPluList();
    if (step == PluResults::kOtherList)
      throw ExportRefused{kExitUsage, "VTAPLU.VTA does not hold the PLU list of ASC-B (record " +
                                          std::to_string(results.record()) +
                                          "): ASC-B changed after the last run"};
    if (!GroupReportLists(parameters, plu)) continue;
    Row row = {CsvText(plu.code), CsvText(plu.name)};
    AppendCountedFigures(row, plu.quantities);
    if (amounts) AppendCountedAmounts(row, plu.amounts, plu.quantities);
    AppendCsvRecord(out, row);
  }
  return out;
}

}  // namespace suite
