#include "audit/sales_report.h"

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
  int listed = 0;
  std::array<double, 10> slot_totals{};
  double grand_total = 0;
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
  PrintMode(s, 4);
  PrintTab(s, 3);
  PrintText(s, concept.code);
  PrintTab(s, 11);
  PrintText(s, concept.plu);
  PrintTab(s, 17);
  PrintText(s, concept.description);
  double row_total = 0;
  for (int k = 1; k <= 10; ++k) {
    double v = sums[static_cast<size_t>(k - 1)];
    if (v <= 0) continue;
    PrintTab(s, 9 * k + 30);
    PrintText(s, FormatPicture("#####", v));
    row_total += v;
    r.slot_totals[static_cast<size_t>(k - 1)] += v;
  }
  if (row_total > 0) {
    PrintTab(s, 129);
    PrintText(s, FormatPicture("######", row_total));
  }
  PrintLineEnd(s);
  r.grand_total += row_total;
  ++r.listed;
}

void PrintTotals(Session& s, const SalesReportState& r) {
  PrintMode(s, 20);
  PrintLineEnd(s);
  PrintText(s, FormatPicture(" TOTAL: #### CONCEPTOS ", r.listed));
  for (int k = 1; k <= 10; ++k) {
    double total = r.slot_totals[static_cast<size_t>(k - 1)];
    if (total <= 0) continue;
    PrintTab(s, 9 * k + 28);
    PrintText(s, FormatPicture("######", total));
  }
  if (r.grand_total > 0) {
    PrintTab(s, 127);
    PrintText(s, FormatPicture("#######", r.grand_total));
  }
  PrintMode(s, 4);
  PrintLineEnd(s);
}

}  // namespace

void PrintSalesReport(Session& s, const std::string& company, const ConceptDirectory& concepts,
                      SalesFiles files) {
  BeginReportPrinting(s);
  SalesReportState r;
  r.cards = ParseCardTable(files.cards.Read(1));
  for (int64_t n = 1; n <= concepts.walked; ++n) {
    if (!NextReportRecord(s, static_cast<double>(n), static_cast<double>(concepts.concept_count)))
      break;
    const ConceptEntry& concept = concepts.at(n);
    if (!concept.live) continue;
    std::array<double, 10> sums = SalesSums(files.sums.Read(n));
    if (!AnyPositive(sums)) continue;
    if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r, company);
    r.printed = true;
    PrintDetailLine(s, r, concept, sums);
  }
  if (r.printed) {
    PrintTotals(s, r);
    FillLastPage(s, r.paging);
  }
  EndReportPrinting(s);
}

}  // namespace suite
