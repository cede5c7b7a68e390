// What a workbook says of the run above each table: the day of its queue,
// how the run went (marked PARCIAL when its figures are not whole), and for
// the group table the title of the program that ran, as its report prints
// it. talcsv --xlsx and talweb's workbook write the same.
#pragma once

#include <vector>

#include "common/report_table.h"
#include "common/run_record.h"

namespace suite {

void AddRunLines(std::vector<ReportTable>& tables, const RunVerdict& verdict, bool partial);

}  // namespace suite
