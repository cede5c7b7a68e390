#include "audit/sales_report.h"

#include "scan/quantity_columns.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/screen_frame.h"

namespace suite {
namespace {

void PrintPageHeader(Session& s, const SalesPages& r) {
  PrintHeadingTop(s, r.paging, r.heading);
  PrintHeadingTime(s);
  static const HeadingBox kBox = {
      Cp437("╒═══════╤═════╤════════════════════╤════════╤════════╤════════╤════════╤════════╤"
            "════════╤════════╤════════╤════════╤════════╤═════════╕"),
      Cp437("│CONCEPT│ PLU │    DESCRIPCION     │"), Cp437("OTROS  │  TOTAL  │"),
      Cp437("└───────┴─────┴────────────────────┴────────┴────────┴────────┴────────┴────────┴"
            "────────┴────────┴────────┴────────┴────────┴─────────┘"),
      30, 119};
  PrintHeadingBox(s, kBox, r.codes);
}

}  // namespace

SalesPages SalesPagesOf(std::string company, std::string date_text) {
  SalesPages r;
  r.heading = ReportHeading{"VENTA DE PLUS POR TARJETA", 14, std::move(company), std::move(date_text)};
  return r;
}

void PrintSalesLine(Session& s, SalesPages& r, std::string_view code, std::string_view plu,
                    std::string_view description, const std::array<double, 10>& sums) {
  if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r);
  r.printed = true;
  code = code.substr(0, 7);
  plu = plu.substr(0, 5);
  description = description.substr(0, ConceptDescription::kWidth);
  // In one piece where it can be; the totals count it once either way.
  ColumnLine formed(4);
  QuantityTotals totals = r.totals;
  if (formed.Text(3, code) && formed.Text(11, plu) && formed.Text(17, description) &&
      PutQuantityColumns(formed, sums, totals) && formed.Print(s)) {
    r.totals = totals;
    return;
  }
  PrinterText line(s);
  line.Mode(4).Tab(3).Text(code).Tab(11).Text(plu).Tab(17).Text(description);
  AddQuantityColumns(line, sums, r.totals);
  line.PrintLine();
}

void EndSalesPages(Session& s, SalesPages& r) {
  if (!r.printed) return;
  PrintQuantityTotals(s, " TOTAL: #### CONCEPTOS ", r.totals);
  FillLastPage(s, r.paging);
}

bool PrintSalesReport(Session& s, const std::string& company, const ConceptDirectory& concepts,
                      SalesFiles files, int lines_on_sheet) {
  BeginReportPrinting(s);
  SalesPages r = SalesPagesOf(company, HeadingDate(s));
  r.paging.lines_before_first_page = lines_on_sheet;
  r.codes = ParseCardTable(files.cards.Read(1)).codes;
  for (int64_t n = 1; n <= concepts.walked; ++n) {
    if (!NextReportRecord(s, n, concepts.concept_count))
      break;
    const ConceptEntry& concept = concepts.at(n);
    if (!concept.live) continue;
    // Read in place: nothing writes VTAPLU.VTA while the report prints.
    std::array<double, 10> sums = SalesSums(files.sums.View(n));
    if (!AnyPositive(sums)) continue;
    PrintSalesLine(s, r, concept.code, concept.plu, concept.description, sums);
  }
  EndSalesPages(s, r);
  EndReportPrinting(s);
  return r.printed;
}

}  // namespace suite
