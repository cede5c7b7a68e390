/*
 * Converts a report table into the text table the pages show. TableOfReport passes each cell
 * through CellText, which picks the format by the cell's kind and, for numbers, by its shape;
 * ColumnNamed finds a column by its heading.
 */
#include "web/report_cells.h"

#include <cstdio>

#include "common/csv_format.h"

namespace talweb {

std::string CellText(const suite::TableCell& cell) {
  switch (cell.kind) {
    case suite::TableCell::kEmpty: return "";
    case suite::TableCell::kText: return cell.text;
    // Only numbers go on to the second switch.
    case suite::TableCell::kNumber: break;
  }
  char text[64];
  switch (cell.shape) {
    case suite::NumberShape::kExact: return suite::ExactFigure(cell.number);
    // Narrowed to float first, so the figure is written from the single-precision value.
    case suite::NumberShape::kSingle: return suite::SingleFigure(static_cast<float>(cell.number));
    case suite::NumberShape::kAmount:
      // An amount of 12.5 becomes "12.50"; a count of 3 becomes "3", without decimals.
      std::snprintf(text, sizeof text, "%.2f", cell.number);
      return text;
    case suite::NumberShape::kCount:
      std::snprintf(text, sizeof text, "%.0f", cell.number);
      return text;
    case suite::NumberShape::kFigure: break;
  }
  return suite::CsvFigure(cell.number);
}

CsvTable TableOfReport(const suite::ReportTable& table) {
  CsvTable out;
  out.heading = table.heading;
  for (const suite::CellRow& row : table.rows) {
    out.rows.emplace_back();
    for (const suite::TableCell& cell : row) out.rows.back().push_back(CellText(cell));
  }
  return out;
}

size_t ColumnNamed(const suite::ReportTable& table, const std::string& name) {
  for (size_t c = 0; c < table.heading.size(); ++c)
    if (table.heading[c] == name) return c;
  // One past the last heading means not found, so callers compare the result with a size before
  // indexing.
  return table.heading.size();
}

}  // namespace talweb
