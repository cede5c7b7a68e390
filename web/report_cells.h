// A table of the station tools (export's ReportTable) as the page shows
// it: each cell as text, numbers with the digits the CSV gives them.
#pragma once

#include "common/report_table.h"
#include "web/csv_table.h"

namespace talweb {

std::string CellText(const suite::TableCell& cell);
CsvTable TableOfReport(const suite::ReportTable& table);
// The index of the first heading named `name`, or the heading's size.
size_t ColumnNamed(const suite::ReportTable& table, const std::string& name);

}  // namespace talweb
