// A table of talcsv (or talhist) with its cells as they are meant: text (codes, keys and
// descriptions, which a spreadsheet must keep as they stand: "00101" is not
// 101, "=1+1" is no formula) or numbers (quantities and amounts), so that
// the CSV and the workbook written from it say the same.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace suite {

// How a number is shown: the digits the CSV gives it, and the number format
// of its workbook cell. The cell itself always holds the whole value.
enum class NumberShape {
  kFigure,  // a quantity or a consumption: up to four decimals
  kAmount,  // money: two decimals in the workbook
  kCount,   // a whole number: units, loose units, a section or a line
  kExact,   // every digit the value holds, so that sums of such figures
            // come out as the report's own sums (the where-used rows)
  kSingle,  // a 4-byte real of a recipe: the fewest digits that give it
            // back (0.15, not 0.15000000596046448)
};

struct TableCell {
  enum Kind { kEmpty, kText, kNumber };
  Kind kind = kEmpty;
  std::string text;  // UTF-8, for kText
  double number = 0;
  NumberShape shape = NumberShape::kFigure;

  static TableCell Text(std::string text) { return TableCell{kText, std::move(text), 0, NumberShape::kFigure}; }
  static TableCell Number(double value, NumberShape shape = NumberShape::kFigure) {
    return TableCell{kNumber, "", value, shape};
  }
  static TableCell Empty() { return TableCell{}; }
};

using CellRow = std::vector<TableCell>;

struct ReportTable {
  std::string sheet;  // the workbook's sheet: "VENTAS", "ORIGEN 1010002"
  std::string title;  // the report it follows: "VENTA DE PLUS POR TARJETA"
  // Lines above the table in the workbook, a label and its text: the
  // company, the day, the run, what the table is about.
  std::vector<std::pair<std::string, std::string>> about;
  std::vector<std::string> heading;  // distinct and not empty
  std::vector<CellRow> rows;         // as many cells as the heading
};

// Whether no row has a value in the column.
bool ColumnIsEmpty(const ReportTable& table, size_t column);

// Takes the columns out of the heading and of every row.
void DropColumns(ReportTable& table, std::vector<size_t> columns);

// Adds a heading to the row, made distinct from those already there with a
// number after it: "VISA", "VISA 2".
void AddHeading(std::vector<std::string>& heading, const std::string& name);

}  // namespace suite
