/*
 * Finds empty columns, removes columns from heading and rows alike, and builds headings that do
 * not repeat.
 */
#include "common/report_table.h"

#include <algorithm>

namespace suite {

bool ColumnIsEmpty(const ReportTable& table, size_t column) {
  // A row too short to reach the column counts as empty there, and so does a table without rows.
  for (const CellRow& row : table.rows)
    if (column < row.size() && row[column].kind != TableCell::kEmpty) return false;
  return true;
}

void DropColumns(ReportTable& table, std::vector<size_t> columns) {
  // Erasing runs from the highest index down so that lower ones stay valid; a repeated index would
  // take out a neighbour too.
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  auto drop = [&columns](auto& cells) {
    for (auto c = columns.rbegin(); c != columns.rend(); ++c)
      if (*c < cells.size()) cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(*c));
  };
  drop(table.heading);
  for (CellRow& row : table.rows) drop(row);
}

void AddHeading(std::vector<std::string>& heading, const std::string& name) {
  auto taken = [&heading](const std::string& candidate) {
    return std::find(heading.begin(), heading.end(), candidate) != heading.end();
  };
  std::string distinct = name;
  // An empty name becomes "COLUMNA 2" at once, as numbering starts at 2.
  for (int n = 2; distinct.empty() || taken(distinct); ++n)
    distinct = (name.empty() ? "COLUMNA" : name) + " " + std::to_string(n);
  heading.push_back(distinct);
}

}  // namespace suite
