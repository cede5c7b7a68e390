#include "history/period_csv.h"

#include "common/csv_format.h"
#include "history/period_report.h"

namespace suite {
namespace {

using Row = std::vector<std::string>;

void AppendHeadings(Row& row, const PeriodFigures& p, const std::string& prefix) {
  for (const std::string& code : p.codes) {
    std::string bare = code.substr(0, code.find_last_not_of(' ') + 1);
    bare.erase(0, bare.find_first_not_of(' '));
    row.push_back(prefix.empty() || bare.empty() ? prefix + bare : prefix + " " + bare);
  }
  row.push_back(prefix.empty() ? "OTROS" : prefix + " OTROS");
  row.push_back(prefix.empty() ? "TOTAL" : prefix + " TOTAL");
}

// The ten quantities (those above 0; the others are blank) and their total.
void AppendQuantities(Row& row, const std::array<double, 10>& quantities) {
  double total = 0;
  for (double q : quantities) {
    row.push_back(q > 0 ? CsvFigure(q) : "");
    if (q > 0) total += q;
  }
  row.push_back(total > 0 ? CsvFigure(total) : "");
}

// TALSEN6's amounts of the quantities that count, whatever their sign, and
// their total.
void AppendAmounts(Row& row, const std::array<double, 10>& amounts,
                   const std::array<double, 10>& quantities) {
  double total = 0;
  for (size_t k = 0; k < 10; ++k) {
    row.push_back(quantities[k] > 0 ? CsvFigure(amounts[k]) : "");
    if (quantities[k] > 0) total += amounts[k];
  }
  row.push_back(CsvFigure(total));
}

}  // namespace

std::string PeriodSalesCsv(const PeriodFigures& p) {
  Row heading = {"CONCEPTO", "PLU", "DESCRIPCION"};
  AppendHeadings(heading, p, "");
  std::string out;
  AppendCsvRecord(out, heading);
  for (const PeriodLine& line : p.lines) {
    Row row = {line.code, line.plu, line.description};
    AppendQuantities(row, line.quantities);
    AppendCsvRecord(out, row);
  }
  return out;
}

std::string PeriodConsumptionCsv(const PeriodFigures& p, int selection) {
  Row heading = {"INSUMO", "DESCRIPCION", "UNIDAD"};
  AppendHeadings(heading, p, "");
  std::string out;
  AppendCsvRecord(out, heading);
  for (const PeriodLine& line : p.lines) {
    if (!InPeriodSelection(line.selections, selection)) continue;
    Row row = {line.code, line.description, CsvFigure(line.loose_per_whole)};
    AppendQuantities(row, line.quantities);
    AppendCsvRecord(out, row);
  }
  return out;
}

std::string PeriodGroupsCsv(const PeriodFigures& p) {
  Row heading = {"PLU", "DESCRIPCION"};
  AppendHeadings(heading, p, "");
  if (p.amounts) AppendHeadings(heading, p, "IMPORTE");
  std::string out;
  AppendCsvRecord(out, heading);
  for (const PeriodLine& line : p.lines) {
    Row row = {line.code, line.description};
    AppendQuantities(row, line.quantities);
    if (p.amounts) AppendAmounts(row, line.amounts, line.quantities);
    AppendCsvRecord(out, row);
  }
  return out;
}

}  // namespace suite
