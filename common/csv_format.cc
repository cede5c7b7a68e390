/*
 * Turns numbers, texts and whole report tables into CSV, appending to a string the caller owns. A
 * table goes row by row through AppendCsvCells, which sends finite numbers out bare and passes
 * texts through GuardedText and then AppendField. AppendCsvRecord is the plainer path: comma only,
 * quotes where needed, no guarding.
 */
#include "common/csv_format.h"

#include <charconv>
#include <cmath>

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/trim_blanks.h"

namespace suite {

std::string CsvText(const std::string& cp437) {
  // Trimming comes first, on the raw bytes, because the conversion turns a NUL into a blank.
  return Cp437ToUtf8(TrimBlanks(cp437, TrimEnds::kTrailing, kBlanksOrNuls));
}

std::string CsvFigure(double value) {
  // A corrupted sum is written as the reports print it, without their "%".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  // The digits of the reports' own pictures, four decimals wide; a figure
  // too wide for the picture comes whole after a "%", which goes.
  std::string text = FormatPicture("###########.####", value);
  text.erase(0, text.find_first_not_of(" %"));
  // The picture always asks for decimals, so the zeros of a whole number are not at risk: "2.5000"
  // ends at the 5 and gives "2.5", while "33.0000" ends at the point, which goes too, and gives
  // "33".
  size_t last = text.find_last_not_of('0');
  text.erase(text[last] == '.' ? last : last + 1);
  return text;
}

namespace {

// The fewest digits that read back as the same value of its type, never in
// exponent form; the largest double written out whole has 309 digits.
template <typename Real>
std::string ShortestFixed(Real value) {
  if (!std::isfinite(value)) return CsvFigure(value);
  // Tiny values need the most room: 5e-324 takes 326 characters.
  char digits[400];
  std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  std::string text(digits, end.ptr);
  return text == "-0" ? "0" : text;
}

}  // namespace

std::string ExactFigure(double value) { return ShortestFixed(value); }

// Stays a float all the way: widened to double, 0.15 would come out as 0.15000000596046448.
std::string SingleFigure(float value) { return ShortestFixed(value); }

namespace {

void AppendField(std::string& out, const std::string& field, char separator, bool always_quoted) {
  // The closing NUL is needed because find_first_of reads the array as a C string.
  const char specials[] = {separator, '"', '\r', '\n', '\0'};
  if (!always_quoted && field.find_first_of(specials) == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string NumberText(const TableCell& cell, char decimal) {
  std::string text = cell.shape == NumberShape::kExact    ? ExactFigure(cell.number)
                     : cell.shape == NumberShape::kSingle ? SingleFigure(static_cast<float>(cell.number))
                                                          : CsvFigure(cell.number);
  // Only the sign changes, and the result is never quoted, so a decimal sign equal to the
  // separator would split the number into two fields.
  if (decimal != '.')
    for (char& c : text)
      if (c == '.') c = decimal;
  return text;
}

}  // namespace

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, fields[i], ',', false);
  }
  out += "\r\n";
}

std::string GuardedText(const std::string& text) {
  if (text.empty()) return text;
  switch (text[0]) {
    case '=': case '+': case '-': case '@': case '\t': case '\r':
      return "'" + text;
    default:
      return text;
  }
}

void AppendCsvCells(std::string& out, const CellRow& cells, const CsvStyle& style) {
  for (size_t i = 0; i < cells.size(); ++i) {
    // Written before the cell's kind is looked at, so an empty cell still holds its column.
    if (i > 0) out += style.separator;
    const TableCell& cell = cells[i];
    if (cell.kind == TableCell::kNumber && std::isfinite(cell.number)) {
      out += NumberText(cell, style.decimal);
    } else if (cell.kind == TableCell::kNumber) {
      // Guarding precedes quoting, so the apostrophe lands inside the quotes: minus infinity
      // becomes "'-Inf".
      AppendField(out, GuardedText(CsvFigure(cell.number)), style.separator, true);
    } else if (cell.kind == TableCell::kText && !cell.text.empty()) {
      AppendField(out, GuardedText(cell.text), style.separator, true);
    }
  }
  out += "\r\n";
}

// Headings become text cells so that they are guarded and quoted like any other text.
void AppendCsvTable(std::string& out, const ReportTable& table, const CsvStyle& style) {
  CellRow heading;
  for (const std::string& name : table.heading) heading.push_back(TableCell::Text(name));
  AppendCsvCells(out, heading, style);
  for (const CellRow& row : table.rows) AppendCsvCells(out, row, style);
}

}  // namespace suite
