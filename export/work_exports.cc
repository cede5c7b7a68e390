#include "export/work_exports.h"

#include <array>
#include <vector>

#include "audit/concepts.h"
#include "audit/consumption.h"
#include "audit/consumption_report.h"
#include "audit/sales.h"
#include "common/exit_status.h"
#include "common/number_format.h"
#include "common/trim_blanks.h"
#include "common/csv_format.h"
#include "export/work_files.h"
#include "groups/group_report.h"
#include "groups/plu_list.h"
#include "params/parameters.h"
#include "scan/inventory.h"

namespace suite {
namespace {

// The columns of the card or group slots, as the table is built: every slot
// has its columns, and those of a free entry of the card table go once the
// rows are in, unless a row has a figure there (a card table that does not
// match its sums).
struct SlotColumns {
  std::array<std::string, 10> names;
  std::vector<size_t> of_free_entries;

  // Adds the heading of slot k's column, suffix after the name ("VISA
  // ENTERAS"), prefix before it ("IMPORTE VISA").
  void Add(ReportTable& t, size_t k, const std::string& prefix = "", const std::string& suffix = "") {
    std::string name = names[k].empty() ? "COLUMNA " + std::to_string(k + 1) : names[k];
    if (!prefix.empty()) name = prefix + " " + name;
    if (!suffix.empty()) name += " " + suffix;
    if (names[k].empty()) of_free_entries.push_back(t.heading.size());
    AddHeading(t.heading, name);
  }

  void DropUnused(ReportTable& t) const {
    std::vector<size_t> unused;
    for (size_t column : of_free_entries)
      if (ColumnIsEmpty(t, column)) unused.push_back(column);
    DropColumns(t, unused);
  }
};

SlotColumns ColumnsOf(const CardTable& table) { return SlotColumns{SlotNames(table), {}}; }

// A figure the report counts (above 0), or an empty cell.
TableCell Counted(double v, NumberShape shape = NumberShape::kFigure) {
  return v > 0 ? TableCell::Number(v, shape) : TableCell::Empty();
}

// The ten figures the reports print (those above 0; the others stay blank
// and count nowhere) and their total, added in column order as the reports
// add them.
void AppendCountedFigures(CellRow& row, const std::array<double, 10>& values) {
  double total = 0;
  for (double v : values) {
    row.push_back(Counted(v));
    if (v > 0) total += v;
  }
  row.push_back(Counted(total));
}

ExportRefused NotAPluList() {
  return ExportRefused{kExitUsage,
                       "VTAPLU.VTA does not hold the PLU list of a group program (it holds the"
                       " sales of talsen, or less than the list): run one of talsen2 to talsen6"
                       " first"};
}

// A consumption figure as the report prints it, and, when the report
// prints whole and loose units, the two numbers it prints (empty where it
// prints decimals).
void AppendConsumptionFigure(CellRow& row, double x, double loose_per_whole, bool whole_and_loose) {
  row.push_back(Counted(x));
  if (!whole_and_loose) return;
  double whole = 0, loose = 0;
  if (x > 0 && WholeAndLooseParts(x, loose_per_whole, &whole, &loose)) {
    row.push_back(TableCell::Number(whole, NumberShape::kCount));
    // The loose part as the picture prints it: rounded to a whole number.
    std::string printed = FormatPicture("####", loose);
    row.push_back(TableCell::Number(std::stod(printed.substr(printed.find_first_not_of(" %"))),
                               NumberShape::kCount));
  } else {
    row.push_back(TableCell::Empty());
    row.push_back(TableCell::Empty());
  }
}

void AddConsumptionHeadings(ReportTable& t, SlotColumns& columns, size_t k, bool whole_and_loose) {
  columns.Add(t, k);
  if (!whole_and_loose) return;
  columns.Add(t, k, "", "ENTERAS");
  columns.Add(t, k, "", "SUELTAS");
}

}  // namespace

ReportTable SalesTable(Session& s) {
  TalsenResults f(s);
  Inventory& inv = f.inventory;
  RecordFile lcc(s, FileNameOf(LccName(inv.names.concepts)), kLccLength, OpenMode::kReadOnly, 0,
                 Caching::kReadAhead);
  ReportTable t{"VENTAS", "VENTA DE PLUS POR TARJETA", {{"EMPRESA", CsvText(f.company)}}, {}, {}};
  t.heading = {"CONCEPTO", "PLU", "DESCRIPCION"};
  SlotColumns columns = ColumnsOf(ParseCardTable(f.cards.Read(1)));
  for (size_t k = 0; k < 10; ++k) columns.Add(t, k);
  AddHeading(t.heading, "TOTAL");
  int64_t walked = WalkedConceptCount(inv, inv.dimensions.ConceptCount());
  for (int64_t n = 1; n <= walked; ++n) {
    Record concept = inv.concepts.Read(n);
    if (!IsLive(concept)) continue;
    std::array<double, 10> sums = SalesSums(f.sums.Read(n));
    if (!AnyPositive(sums)) continue;
    CellRow row = {TableCell::Text(CsvText(GetText(concept, 1, 7))), TableCell::Text(CsvText(GetText(lcc.Read(n), 1, 5))),
                   TableCell::Text(CsvText(GetText(concept, 9, 192)))};
    AppendCountedFigures(row, sums);
    t.rows.push_back(std::move(row));
  }
  columns.DropUnused(t);
  return t;
}

ReportTable ConsumptionTable(Session& s, int selection) {
  TalsenResults f(s);
  RequireFile(s, kConsumptionFile, "no run of talsen has computed the consumption here");
  AuditParameters parameters;
  if (s.env.files->Exists(kAuditParameterFile)) parameters = ReadAuditParameters(s);
  if (selection == kSelectionOfParameters) selection = parameters.selection;
  Inventory& inv = f.inventory;
  RecordFile consumption(s, kConsumptionFile, kConsumptionRecordLength, OpenMode::kReadOnly, 0,
                         Caching::kReadAhead);
  RecordFile exi(s, FileNameOf(ExiName(inv.names.ingredients)), kExiLength, OpenMode::kReadOnly, 0,
                 Caching::kReadAhead);
  bool whole_and_loose = parameters.whole_and_loose;
  ReportTable t{"CONSUMO", "CONSUMO DE INSUMOS POR TARJETA",
                {{"EMPRESA", CsvText(f.company)},
                 {"SELECCION", selection == 0 ? "todos los insumos" : std::to_string(selection)}},
                {}, {}};
  t.heading = {"INSUMO", "DESCRIPCION", "UNIDAD"};
  SlotColumns columns = ColumnsOf(ParseCardTable(f.cards.Read(1)));
  for (size_t k = 0; k < 10; ++k) AddConsumptionHeadings(t, columns, k, whole_and_loose);
  AddHeading(t.heading, "TOTAL");
  if (whole_and_loose) {
    AddHeading(t.heading, "TOTAL ENTERAS");
    AddHeading(t.heading, "TOTAL SUELTAS");
  }
  int64_t reachable = ReachableIngredients(inv);
  for (int64_t n = 1; n <= reachable; ++n) {
    Record ingredient = inv.ingredients.Read(n);
    std::array<double, 10> sums = SalesSums(consumption.Read(n));
    if (!ConsumptionReportLists(ingredient, sums, exi, n, selection)) continue;
    IngredientFigures figures = WholeUnitFigures(ingredient, sums);
    CellRow row = {TableCell::Text(CsvText(GetText(ingredient, 1, 7))), TableCell::Text(CsvText(GetText(ingredient, 9, 45))),
                   TableCell::Number(figures.loose_per_whole)};
    for (double v : figures.slots) AppendConsumptionFigure(row, v, figures.loose_per_whole, whole_and_loose);
    AppendConsumptionFigure(row, figures.total, figures.loose_per_whole, whole_and_loose);
    t.rows.push_back(std::move(row));
  }
  columns.DropUnused(t);
  return t;
}

ReportTable GroupsTable(Session& s, bool amounts) {
  RequireFile(s, kSalesFile, "no run of talsen2 to talsen6 has left its result here");
  RequireFile(s, kCardTableFile, "no run of talsen2 to talsen6 has left its result here");
  RecordFile plus(s, kSalesFile, kPluRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  if (plus.RecordCount() > 0 && !HoldsPluEntry(plus.Read(1))) throw NotAPluList();
  RequireFile(s, kPluListFile, "the PLU list of the last run is not here");
  GroupParameters parameters;
  if (s.env.files->Exists(kGroupParameterFile)) parameters = ReadGroupParameters(s);
  RecordFile groups(s, kCardTableFile, kCardTableLength, OpenMode::kReadOnly);
  ReportTable t{"GRUPOS", "VENTA DE PLUS POR GRUPO", {{"EMPRESA", CsvText(parameters.company)}}, {}, {}};
  t.heading = {"PLU", "DESCRIPCION"};
  SlotColumns columns = ColumnsOf(ParseCardTable(groups.Read(1)));
  for (size_t k = 0; k < 10; ++k) columns.Add(t, k);
  AddHeading(t.heading, "TOTAL");
  if (amounts) {
    for (size_t k = 0; k < 10; ++k) columns.Add(t, k, "IMPORTE");
    AddHeading(t.heading, "IMPORTE TOTAL");
  }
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
    CellRow row = {TableCell::Text(CsvText(plu.code)), TableCell::Text(CsvText(plu.name))};
    AppendCountedFigures(row, plu.quantities);
    if (amounts) {
      // TALSEN6 prints the amount of every quantity it prints, whatever its sign.
      double total = 0;
      for (size_t k = 0; k < 10; ++k) {
        bool counted = plu.quantities[k] > 0;
        row.push_back(counted ? TableCell::Number(plu.amounts[k], NumberShape::kAmount) : TableCell::Empty());
        if (counted) total += plu.amounts[k];
      }
      row.push_back(TableCell::Number(total, NumberShape::kAmount));
    }
    t.rows.push_back(std::move(row));
  }
  columns.DropUnused(t);
  return t;
}

namespace {

std::string PlainCsv(const ReportTable& table) {
  std::string out;
  AppendCsvTable(out, table, CsvStyle());
  return out;
}

}  // namespace

std::string ExportSales(Session& s) { return PlainCsv(SalesTable(s)); }
std::string ExportConsumption(Session& s, int selection) { return PlainCsv(ConsumptionTable(s, selection)); }
std::string ExportGroups(Session& s, bool amounts) { return PlainCsv(GroupsTable(s, amounts)); }

}  // namespace suite
