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
  PrintMode(s, 4);
  PrintTab(s, 3);
  PrintText(s, code.substr(0, 7));
  PrintTab(s, 11);
  PrintText(s, plu.substr(0, 5));
  PrintTab(s, 17);
  PrintText(s, description.substr(0, ConceptDescription::kWidth));
  PrintQuantityColumns(s, sums, r.totals);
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
  Record sums_record;  // each concept's sums in turn, in room taken once
  for (int64_t n = 1; n <= concepts.walked; ++n) {
    if (!NextReportRecord(s, n, concepts.concept_count))
      break;
    const ConceptEntry& concept = concepts.at(n);
    if (!concept.live) continue;
    sums_record.assign(files.sums.View(n));
    std::array<double, 10> sums = SalesSums(sums_record);
    if (!AnyPositive(sums)) continue;
    PrintSalesLine(s, r, concept.code, concept.plu, concept.description, sums);
  }
  EndSalesPages(s, r);
  EndReportPrinting(s);
  return r.printed;
}

}  // namespace suite
