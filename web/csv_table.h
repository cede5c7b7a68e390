// A CSV table of the station tools (RFC 4180, as talcsv writes it) read
// back into rows, so that a page can show the same figures as the file a
// user downloads: the first record is the heading.
#pragma once

#include <string>
#include <vector>

namespace talweb {

struct CsvTable {
  std::vector<std::string> heading;
  std::vector<std::vector<std::string>> rows;
};

// Fields may be quoted (a quote inside doubled); records end with CR LF or
// LF. An empty text gives an empty table.
CsvTable ReadCsvTable(const std::string& csv);

}  // namespace talweb
