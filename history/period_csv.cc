/*
 * Turns the figures of a period into CSV text, one row per item. Each of the three functions
 * builds a ReportTable, with fixed text columns first and the quantity columns after them, and Csv
 * writes it out. Headings and cells are added by separate helpers that must skip the same blank
 * codes in the same order, or figures would land under the wrong heading.
 */
#include "history/period_csv.h"

#include "common/csv_format.h"
#include "common/report_table.h"
#include "common/trim_blanks.h"
#include "history/period_report.h"

namespace suite {
namespace {

// The codes the period met (fewer than nine leave no column), OTROS and
// TOTAL, each after the prefix when there is one.
void AddHeadings(ReportTable& t, const PeriodFigures& p, const std::string& prefix) {
  auto named = [&prefix](const std::string& name) { return prefix.empty() ? name : prefix + " " + name; };
  for (const std::string& code : p.codes)
    if (code != "    ") AddHeading(t.heading, named(TrimBlanks(code, TrimEnds::kBoth)));
  AddHeading(t.heading, named("OTROS"));
  AddHeading(t.heading, named("TOTAL"));
}

// A column's quantity, or an empty cell when it does not count.
void AddQuantities(CellRow& row, const PeriodFigures& p, const std::array<double, 10>& q) {
  double total = 0;
  for (size_t k = 0; k < 10; ++k) {
    // The same test as in AddHeadings; column 9, OTROS, has no code and is always written.
    if (k < 9 && p.codes[k] == "    ") continue;
    row.push_back(q[k] > 0 ? TableCell::Number(q[k]) : TableCell::Empty());
    // The total adds only what the row shows: quantities 5, -2 and 0 give 5, two empty cells and a
    // total of 5.
    if (q[k] > 0) total += q[k];
  }
  row.push_back(total > 0 ? TableCell::Number(total) : TableCell::Empty());
}

// TALSEN6's amount of every quantity it prints, whatever its sign.
void AddAmounts(CellRow& row, const PeriodFigures& p, const PeriodLine& line) {
  double total = 0;
  for (size_t k = 0; k < 10; ++k) {
    if (k < 9 && p.codes[k] == "    ") continue;
    // The quantity decides, not the amount: an amount whose quantity is zero or below is neither
    // shown nor added.
    bool counted = line.quantities[k] > 0;
    row.push_back(counted ? TableCell::Number(line.amounts[k], NumberShape::kAmount) : TableCell::Empty());
    if (counted) total += line.amounts[k];
  }
  // Unlike the total of quantities, this one is written even when it is 0.
  row.push_back(TableCell::Number(total, NumberShape::kAmount));
}

std::string Csv(const ReportTable& t) {
  std::string out;
  AppendCsvTable(out, t, CsvStyle{});
  return out;
}

}  // namespace

std::string PeriodSalesCsv(const PeriodFigures& p) {
  ReportTable t;
  t.heading = {"CONCEPTO", "PLU", "DESCRIPCION"};
  AddHeadings(t, p, "");
  for (const PeriodLine& line : p.lines) {
    CellRow row = {TableCell::Text(line.code), TableCell::Text(line.plu), TableCell::Text(line.description)};
    AddQuantities(row, p, line.quantities);
    t.rows.push_back(std::move(row));
  }
  return Csv(t);
}

std::string PeriodConsumptionCsv(const PeriodFigures& p, int selection) {
  ReportTable t;
  t.heading = {"INSUMO", "DESCRIPCION", "UNIDAD"};
  AddHeadings(t, p, "");
  for (const PeriodLine& line : p.lines) {
    // Items outside the selection get no row, yet the code columns remain those of the whole
    // period.
    if (!InPeriodSelection(line.selections, selection)) continue;
    CellRow row = {TableCell::Text(line.code), TableCell::Text(line.description),
                   TableCell::Number(line.loose_per_whole)};
    AddQuantities(row, p, line.quantities);
    t.rows.push_back(std::move(row));
  }
  return Csv(t);
}

std::string PeriodGroupsCsv(const PeriodFigures& p) {
  ReportTable t;
  t.heading = {"PLU", "DESCRIPCION"};
  AddHeadings(t, p, "");
  // Depends on the same flag as the AddAmounts call below, so that headings and cells stay equal
  // in number.
  if (p.amounts) AddHeadings(t, p, "IMPORTE");
  for (const PeriodLine& line : p.lines) {
    CellRow row = {TableCell::Text(line.code), TableCell::Text(line.description)};
    AddQuantities(row, p, line.quantities);
    if (p.amounts) AddAmounts(row, p, line);
    t.rows.push_back(std::move(row));
  }
  return Csv(t);
}

}  // namespace suite
