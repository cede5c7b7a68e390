#include "export/work_exports.h"

#include <array>
#include <vector>

#include "audit/concepts.h"
#include "audit/consumption.h"
#include "audit/consumption_report.h"
#include "scan/inventory.h"
#include "audit/sales.h"
#include "common/exit_status.h"
#include "common/trim_blanks.h"
#include "export/csv_format.h"
#include "groups/group_report.h"
#include "groups/plu_list.h"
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

// Column headings: the card or group codes of TARJET.VTA without their
// blanks, an empty heading for a free entry, then OTROS and TOTAL.
void AppendColumnHeadings(Row& row, const CardTable& table, const std::string& prefix) {
  for (const std::string& code : table.codes) {
    std::string bare = CsvText(TrimBlanks(code, TrimEnds::kLeading));
    row.push_back(prefix.empty() || bare.empty() ? prefix + bare : prefix + " " + bare);
  }
  row.push_back(prefix.empty() ? "OTROS" : prefix + " OTROS");
  row.push_back(prefix.empty() ? "TOTAL" : prefix + " TOTAL");
}

// The ten figures the reports print (those above 0; the others stay blank
// and count nowhere) and their total, added in column order as the reports
// add them.
void AppendCountedFigures(Row& row, const std::array<double, 10>& values) {
  double total = 0;
  for (double v : values) {
    row.push_back(v > 0 ? CsvFigure(v) : "");
    if (v > 0) total += v;
  }
  row.push_back(total > 0 ? CsvFigure(total) : "");
}

struct TalsenFiles {
  explicit TalsenFiles(Session& s)
      // The concepts are walked through read-ahead windows, the
      // ingredients read whole: no system call per record.
      : inventory(s, ReadInventoryNames(s), 0, InventoryReads::kWalksAndLookups),
        sums(s, kSalesFile, kSalesRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead),
        cards(s, kCardTableFile, kCardTableLength, OpenMode::kReadOnly) {
    Record control = inventory.control.Read(1);
    inventory.dimensions = ParseDimensionTable(control);
    inventory.allowance = AllowanceFlag(control);
  }
  Inventory inventory;
  RecordFile sums, cards;
};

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
  TalsenFiles f(s);
  RequireTalsenSums(f.sums);
  Inventory& inv = f.inventory;
  RecordFile lcc(s, FileNameOf(LccName(inv.names.concepts)), kLccLength, OpenMode::kReadOnly, 0,
                 Caching::kReadAhead);
  std::string out;
  Row heading = {"CONCEPTO", "PLU", "DESCRIPCION"};
  AppendColumnHeadings(heading, ParseCardTable(f.cards.Read(1)), "");
  AppendCsvRecord(out, heading);
  int64_t walked = WalkedConceptCount(inv, inv.dimensions.ConceptCount());
  for (int64_t n = 1; n <= walked; ++n) {
    Record concept = inv.concepts.Read(n);
    if (!IsLive(concept)) continue;
    std::array<double, 10> sums = SalesSums(f.sums.Read(n));
    if (!AnyPositive(sums)) continue;
    Row row = {CsvText(GetText(concept, 1, 7)), CsvText(GetText(lcc.Read(n), 1, 5)),
               CsvText(GetText(concept, 9, 192))};
    AppendCountedFigures(row, sums);
    AppendCsvRecord(out, row);
  }
  return out;
}

std::string ExportConsumption(Session& s, int selection) {
  RequireTalsenRun(s);
  Require(s, kConsumptionFile, "no run of talsen has computed the consumption here");
  if (selection == kSelectionOfParameters)
    selection = s.env.files->Exists(kAuditParameterFile) ? ReadAuditParameters(s).selection : 0;
  TalsenFiles f(s);
  RequireTalsenSums(f.sums);
  Inventory& inv = f.inventory;
  RecordFile consumption(s, kConsumptionFile, kConsumptionRecordLength, OpenMode::kReadOnly, 0,
                         Caching::kReadAhead);
  RecordFile exi(s, FileNameOf(ExiName(inv.names.ingredients)), kExiLength, OpenMode::kReadOnly, 0,
                 Caching::kReadAhead);
  std::string out;
  Row heading = {"INSUMO", "DESCRIPCION", "UNIDAD"};
  AppendColumnHeadings(heading, ParseCardTable(f.cards.Read(1)), "");
  AppendCsvRecord(out, heading);
  int64_t reachable = ReachableIngredients(inv);
  for (int64_t n = 1; n <= reachable; ++n) {
    Record ingredient = inv.ingredients.Read(n);
    std::array<double, 10> sums = SalesSums(consumption.Read(n));
    if (!ConsumptionReportLists(ingredient, sums, exi, n, selection)) continue;
    IngredientFigures figures = WholeUnitFigures(ingredient, sums);
    Row row = {CsvText(GetText(ingredient, 1, 7)), CsvText(GetText(ingredient, 9, 45)),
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
  // Records 1 to the PLU count hold the accepted entries of ASC-B in order;
  // the count itself is kept nowhere, so the list is read again.
  ItemReader reader(s, kPluListFile, kLongestPluListItem);
  int64_t n = 0;
  while (!reader.AtEnd()) {
    PluRecord entry;
    if (!ReadPluEntry(reader, &entry)) continue;
    Record bytes = plus.Read(++n);
    if (!HoldsPluEntry(bytes)) throw NotAPluList();
    PluRecord plu = ParsePluRecord(bytes);
    if (plu.code != entry.code || plu.name != entry.name)
      throw ExportRefused{kExitUsage, "VTAPLU.VTA does not hold the PLU list of ASC-B (record " +
                                 std::to_string(n) + "): ASC-B changed after the last run"};
    if (!GroupReportLists(parameters, plu)) continue;
    Row row = {CsvText(plu.code), CsvText(plu.name)};
    AppendCountedFigures(row, plu.quantities);
    if (amounts) {
      // TALSEN6 prints the amount of every quantity it prints, whatever its sign.
      double total = 0;
      for (size_t k = 0; k < 10; ++k) {
        bool counted = plu.quantities[k] > 0;
        row.push_back(counted ? CsvFigure(plu.amounts[k]) : "");
        if (counted) total += plu.amounts[k];
      }
      row.push_back(CsvFigure(total));
    }
    AppendCsvRecord(out, row);
  }
  return out;
}

}  // namespace suite
