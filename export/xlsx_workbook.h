// The tables as a workbook (XLSX), one sheet per table. Above each table
// stand its title and the lines about it (the company, the day, the run);
// then the heading, bold, frozen so that it stays in sight while the rows
// scroll; then the rows: codes, keys and descriptions as text cells, which
// no spreadsheet takes for a number or a formula, and figures as number
// cells with a number format, holding the whole value. No cell is a
// formula. Each column is as wide as its widest cell.
#pragma once

#include <string>
#include <vector>

#include "common/devices.h"
#include "common/report_table.h"

namespace suite {

// Writes the workbook over path. The library writes it into a temporary
// file beside path, made through `files` (whose names are Linux paths),
// which then replaces path whole: a failure leaves path as it was. Returns
// "" or why it could not be written.
std::string WriteWorkbook(FileSystem& files, const std::string& path, const std::vector<ReportTable>& tables);

}  // namespace suite
