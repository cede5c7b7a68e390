// The report "VENTA DE PLUS POR TARJETA": every concept that sold, with its
// quantity per card slot and its total, then the totals per card slot.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "audit/concepts.h"
#include "audit/sales.h"
#include "common/report_page.h"

namespace suite {

// True when a page was printed. `lines_on_sheet` are the lines already on
// the sheet where page 1 starts.
bool PrintSalesReport(Session& s, const std::string& company, const ConceptDirectory& concepts,
                      SalesFiles files, int lines_on_sheet);

// The report's pages line by line, for the day's report and for the
// history's report of a period, which names its own date text and codes.
struct SalesPages {
  ReportHeading heading;
  std::array<std::string, 9> codes;  // the column headings, four characters
  ReportPaging paging;
  QuantityTotals totals;
  bool printed = false;
};
SalesPages SalesPagesOf(std::string company, std::string date_text);

// A concept's line (code, PLU and description cut to their columns), after
// a page header when a page begins.
void PrintSalesLine(Session& s, SalesPages& r, std::string_view code, std::string_view plu,
                    std::string_view description, const std::array<double, 10>& sums);
// The same, for a report that keeps `lines` open from line to line: a line
// of the common shape goes straight into the printer's bytes; before
// anything else prints (a page header, a line of another shape) they are
// closed.
void PrintSalesLine(FormedLines& lines, Session& s, SalesPages& r, std::string_view code, std::string_view plu,
                    std::string_view description, const std::array<double, 10>& sums);
// After the last line: the totals and the last page filled, when a page
// was printed.
void EndSalesPages(Session& s, SalesPages& r);

}  // namespace suite
