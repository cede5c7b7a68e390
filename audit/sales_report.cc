#include "audit/sales_report.h"

#include "scan/quantity_columns.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/report_page.h"
#include "common/screen_frame.h"

namespace suite {
namespace {

struct SalesReportState {
  ReportPaging paging;
  bool printed = false;
  QuantityTotals totals;
  CardTable cards;
};

void PrintPageHeader(Session& s, const SalesReportState& r, const std::string& company) {
  PrintHeadingTop(s, r.paging, "VENTA DE PLUS POR TARJETA", 14, company);
  PrintHeadingTime(s);
  static const HeadingBox kBox = {
      Cp437("╒═══════╤═════╤════════════════════╤════════╤════════╤════════╤════════╤════════╤"
            "════════╤════════╤════════╤════════╤════════╤═════════╕"),
      Cp437("│CONCEPT│ PLU │    DESCRIPCION     │"), Cp437("OTROS  │  TOTAL  │"),
      Cp437("└───────┴─────┴────────────────────┴────────┴────────┴────────┴────────┴────────┴"
            "────────┴────────┴────────┴────────┴────────┴─────────┘"),
      30, 119};
  PrintHeadingBox(s, kBox, r.cards.codes);
}

void PrintDetailLine(Session& s, SalesReportState& r, const ConceptEntry& concept,
                     const std::array<double, 10>& sums) {
  PrinterText line(s);
  line.Mode(4).Tab(3).Text(concept.code).Tab(11).Text(concept.plu).Tab(17).Text(concept.description);
  AddQuantityColumns(line, sums, r.totals);
  line.PrintLine();
}

}  // namespace

bool PrintSalesReport(Session& s, const std::string& company, const ConceptDirectory& concepts,
                      SalesFiles files, int lines_on_sheet) {
  BeginReportPrinting(s);
  SalesReportState r;
  r.paging.lines_before_first_page = lines_on_sheet;
  r.cards = ParseCardTable(files.cards.Read(1));
  for (int64_t n = 1; n <= concepts.walked; ++n) {
    if (!NextReportRecord(s, n, concepts.concept_count))
      break;
    const ConceptEntry& concept = concepts.at(n);
    if (!concept.live) continue;
    // Read in place: nothing writes VTAPLU.VTA while the report prints.
    std::array<double, 10> sums = SalesSums(files.sums.View(n));
    if (!AnyPositive(sums)) continue;
    if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r, company);
    r.printed = true;
    PrintDetailLine(s, r, concept, sums);
  }
  if (r.printed) {
    PrintQuantityTotals(s, " TOTAL: #### CONCEPTOS ", r.totals);
    FillLastPage(s, r.paging);
  }
  EndReportPrinting(s);
  return r.printed;
}

}  // namespace suite
