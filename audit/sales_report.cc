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

// Any line, piece by piece. Out of line: the line formed at once then
// needs no room for a PrinterText.
__attribute__((noinline)) void PrintSalesLineInPieces(Session& s, std::string_view code, std::string_view plu,
                                                      std::string_view description,
                                                      const std::array<double, 10>& sums, QuantityTotals& totals) {
  PrinterText line(s);
  line.Mode(4).Tab(3).Text(code).Tab(11).Text(plu).Tab(17).Text(description);
  AddQuantityColumns(line, sums, totals);
  line.PrintLine();
}

}  // namespace

SalesPages SalesPagesOf(std::string company, std::string date_text) {
  SalesPages r;
  r.heading = ReportHeading{"VENTA DE PLUS POR TARJETA", 14, std::move(company), std::move(date_text)};
  return r;
}

void PrintSalesLine(Session& s, SalesPages& r, std::string_view code, std::string_view plu,
                    std::string_view description, const std::array<double, 10>& sums) {
  FormedLines lines(s);
  PrintSalesLine(lines, s, r, code, plu, description, sums);
}

void PrintSalesLine(FormedLines& lines, Session& s, SalesPages& r, std::string_view code, std::string_view plu,
                    std::string_view description, const std::array<double, 10>& sums) {
  if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r);
  r.printed = true;
  code = code.substr(0, 7);
  plu = plu.substr(0, 5);
  description = description.substr(0, ConceptDescription::kWidth);
  // At once where it can be; the totals count it once either way. The
  // code at column 3, the PLU at 11, the description at 17.
  if (FormQuantityLine(lines, std::array<LineText, 3>{{{4, code}, {12, plu}, {18, description}}}, sums, r.totals))
    return;
  PrintSalesLineInPieces(s, code, plu, description, sums, r.totals);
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
  {
    // The lines go straight into the printer's bytes, which stay open for
    // the next from concept to concept: what else prints between them (a
    // page's start, a key's answer, a line of another shape) closes them.
    FormedLines lines(s);
    for (int64_t n = 1; n <= concepts.walked; ++n) {
      if (!NextReportRecord(s, n, concepts.concept_count)) break;
      const ConceptEntry& concept = concepts.at(n);
      if (!concept.live) continue;
      // Read in place: nothing writes VTAPLU.VTA while the report prints.
      std::array<double, 10> sums = SalesSums(files.sums.View(n));
      if (!AnyPositive(sums)) continue;
      PrintSalesLine(lines, s, r, concept.code, concept.plu, concept.description, sums);
    }
  }
  EndSalesPages(s, r);
  EndReportPrinting(s);
  return r.printed;
}

}  // namespace suite
