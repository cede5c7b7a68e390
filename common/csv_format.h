// The CSV that talcsv and talhist write for spreadsheets (RFC 4180): fields joined by
// a separator, records ended by CR LF, a field quoted when it holds the
// separator, a quote or a line break, quotes inside it doubled. Text is
// UTF-8.
#pragma once

#include <string>
#include <vector>

#include "common/report_table.h"

namespace suite {

// A text field of the suite's files (CP437) as UTF-8, without the trailing
// blanks and NULs of its fixed width.
std::string CsvText(const std::string& cp437);

// A figure with a decimal point and at most four decimals, trailing zeros
// removed: 2.5, 33, 0.0125. Spreadsheets of any locale read it.
std::string CsvFigure(double value);

// A figure with every digit the value holds: the fewest digits that read
// back as the same double, never in exponent form (0.45000001788139343).
std::string ExactFigure(double value);

// A 4-byte real with the fewest digits that read back as it: 0.15, 3.3.
std::string SingleFigure(float value);

// Fields joined by commas, each quoted only when it must be.
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields);

// How a table is laid out for the spreadsheet that reads it: commas and a
// decimal point, which every spreadsheet reads whatever its language, or a
// semicolon and a decimal comma for one set to a decimal comma (Spain,
// most of Europe), which takes "1.374" for 1374 and "1,374" for 1.374.
struct CsvStyle {
  char separator = ',';  // ',', ';' or a tab
  char decimal = '.';    // '.' or ',', never the separator
};

// A text as a spreadsheet must take it: one that begins with "=", "+",
// "-", "@", a tab or a carriage return would be read as a formula (and a
// formula from a file can reach out of the spreadsheet), so it gets an
// apostrophe before it, as spreadsheets mark a text typed in.
std::string GuardedText(const std::string& text);

// Text cells are guarded and always quoted, so that a spreadsheet told to
// take quoted fields as text keeps codes as "00101"; numbers are never
// quoted and have the style's decimal sign. A number that is no number
// (NaN, an infinity) is written as text.
void AppendCsvCells(std::string& out, const CellRow& cells, const CsvStyle& style);

// The heading row, then every row of the table.
void AppendCsvTable(std::string& out, const ReportTable& table, const CsvStyle& style);

}  // namespace suite
