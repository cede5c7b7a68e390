// CSV as a spreadsheet reads it (RFC 4180): quoted fields may hold commas,
// doubled quotes and line breaks; records end with CR LF.
#pragma once

#include <string>
#include <vector>

namespace suite::testing {

using CsvRow = std::vector<std::string>;

// The records of text; a last record without its CR LF fails the test.
std::vector<CsvRow> ParseCsv(const std::string& text);

}  // namespace suite::testing
