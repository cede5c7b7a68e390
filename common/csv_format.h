// The CSV that talcsv writes for spreadsheets (RFC 4180): fields joined by
// commas, records ended by CR LF, a field quoted when it holds a comma, a
// quote or a line break, quotes inside it doubled. Text is UTF-8.
#pragma once

#include <string>
#include <vector>

namespace suite {

// A text field of the suite's files (CP437) as UTF-8, without the trailing
// blanks and NULs of its fixed width.
std::string CsvText(const std::string& cp437);

// A figure with a decimal point and at most four decimals, trailing zeros
// removed: 2.5, 33, 0.0125. Spreadsheets of any locale read it.
std::string CsvFigure(double value);

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields);

}  // namespace suite
