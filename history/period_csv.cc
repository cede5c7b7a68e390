#include "history/period_csv.h"

#include "common/csv_format.h"
#include "history/period_report.h"

namespace suite {
namespace {

using Row = std::vector<std::string>;

}  // namespace

std::string PeriodSalesCsv(const PeriodFigures& p) {
  Row heading = {"CONCEPTO", "PLU", "DESCRIPCION"};
  AppendFigureHeadings(heading, p.codes, "");
  std::string out;
  AppendCsvRecord(out, heading);
  for (const PeriodLine& line : p.lines) {
    Row row = {line.code, line.plu, line.description};
    AppendCountedFigures(row, line.quantities);
    AppendCsvRecord(out, row);
  }
  return out;
}

std::string PeriodConsumptionCsv(const PeriodFigures& p, int selection) {
  Row heading = {"INSUMO", "DESCRIPCION", "UNIDAD"};
  AppendFigureHeadings(heading, p.codes, "");
  std::string out;
  AppendCsvRecord(out, heading);
  for (const PeriodLine& line : p.lines) {
    if (!InPeriodSelection(line.selections, selection)) continue;
    Row row = {line.code, line.description, CsvFigure(line.loose_per_whole)};
    AppendCountedFigures(row, line.quantities);
    AppendCsvRecord(out, row);
  }
  return out;
}

std::string PeriodGroupsCsv(const PeriodFigures& p) {
  Row heading = {"PLU", "DESCRIPCION"};
  AppendFigureHeadings(heading, p.codes, "");
  if (p.amounts) AppendFigureHeadings(heading, p.codes, "IMPORTE");
  std::string out;
  AppendCsvRecord(out, heading);
  for (const PeriodLine& line : p.lines) {
    Row row = {line.code, line.description};
    AppendCountedFigures(row, line.quantities);
    if (p.amounts) AppendCountedAmounts(row, line.amounts, line.quantities);
    AppendCsvRecord(out, row);
  }
  return out;
}

}  // namespace suite
