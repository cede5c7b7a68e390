// The CSV that talcsv writes for spreadsheets (RFC 4180): fields joined by
// commas, records ended by CR LF, a field quoted when it holds a comma, a
// quote or a line break, quotes inside it doubled. Text is UTF-8.
#pragma once

#include <array>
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

// The headings of the ten figure columns and the total, as the reports head
// them: the nine card codes or group keys (UTF-8, without their blanks; a
// free entry's heading is empty), OTROS and TOTAL, each after the prefix
// ("IMPORTE") when there is one.
void AppendFigureHeadings(std::vector<std::string>& row, const std::array<std::string, 9>& codes,
                          const std::string& prefix);

// The ten figures the reports print (those above 0; the others stay blank
// and count nowhere) and their total, added in column order as the reports
// add them.
void AppendCountedFigures(std::vector<std::string>& row, const std::array<double, 10>& values);

// TALSEN6's amounts: the amount of every quantity it prints (a quantity
// above 0), whatever its sign, and their total.
void AppendCountedAmounts(std::vector<std::string>& row, const std::array<double, 10>& amounts,
                          const std::array<double, 10>& quantities);

}  // namespace suite
