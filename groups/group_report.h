// The group report of TALSEN2 to TALSEN5: one line per PLU that sold, its
// quantity per group column and its total, then the column totals.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/report_page.h"
#include "groups/group_sales.h"
#include "params/parameters.h"
#include "scan/quantity_columns.h"

namespace suite {

// The PLUs the report lists: a code, a quantity above 0 in some column, and
// within the PLU prefix.
bool GroupReportLists(const GroupParameters& parameters, const PluRecord& plu);

void PrintGroupReport(Session& s, const GroupVariant& variant, const GroupParameters& parameters,
                      const PluList& list, GroupFiles files);

// The report's pages line by line, for the day's report and for the
// history's report of a period, which names its own date text and codes.
struct GroupPages {
  ReportHeading heading;
  std::array<std::string, 9> codes;  // the column headings, four characters
  ReportPaging paging;
  QuantityTotals totals;
  bool printed = false;
};
GroupPages GroupPagesOf(const GroupVariant& variant, std::string company, std::string date_text);

// A PLU's line (code and name cut to their columns), after a page header
// when a page begins.
void PrintGroupLine(Session& s, GroupPages& r, std::string_view code, std::string_view name,
                    const std::array<double, 10>& quantities);
// The same, for a report that keeps `lines` open from line to line: a line
// of the common shape goes straight into the printer's bytes; before
// anything else prints (a page header, a line of another shape) they are
// closed.
void PrintGroupLine(FormedLines& lines, Session& s, GroupPages& r, std::string_view code, std::string_view name,
                    const std::array<double, 10>& quantities);
// After the last line: the totals and the last page filled, when a page
// was printed.
void EndGroupPages(Session& s, GroupPages& r);

}  // namespace suite
