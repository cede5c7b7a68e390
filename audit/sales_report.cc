#include "audit/sales_report.h"

#include <cstring>

#include "audit/whole_field.h"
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

// Where the pieces of a concept's line stand, as bytes of the line: mode
// 4's escape, "!" and mode byte take bytes 0 to 2, and column c is byte
// c + 1.
constexpr size_t kCodeByte = 4;          // column 3
constexpr size_t kPluByte = 12;          // column 11
constexpr size_t kDescriptionByte = 18;  // column 17
constexpr size_t kTextsEnd = kDescriptionByte + ConceptDescription::kWidth;
// Quantity k (0 to 9) at column 9(k + 1) + 30, five places.
constexpr size_t QuantityByte(size_t k) { return 9 * k + 40; }
constexpr size_t kRowTotalByte = 130;  // column 129, six places
constexpr size_t kLineBytes = kRowTotalByte + 6;

// The line's print mode and blanks, copied whole to start each line.
struct BlankSalesLine {
  char bytes[kLineBytes];
  constexpr BlankSalesLine() : bytes{} {
    for (char& c : bytes) c = ' ';
    bytes[0] = '\x1b';
    bytes[1] = '!';
    bytes[2] = '\x04';
  }
};
constexpr BlankSalesLine kBlankSalesLine;

// A text of up to 32 bytes copied to its place without a call.
__attribute__((always_inline)) inline void CopyText(char* to, std::string_view text) {
  size_t n = text.size();
  if (n > 16) {
    GatheredText::Copy(to, text.data(), 16);
    GatheredText::Copy(to + n - 16, text.data() + n - 16, 16);
  } else {
    GatheredText::Copy(to, text.data(), n);
  }
}

// The concept's line formed at once in its bytes, for the common shape:
// texts (cut to their columns) without bytes below 32, every figure
// filling its field, printed from column 1 on a printer as wide as the
// line; counted in the totals as the pieces count it. False, with nothing
// printed or counted, for any other line.
bool PrintSalesLineAtOnce(Session& s, std::string_view code, std::string_view plu, std::string_view description,
                          const std::array<double, 10>& sums, QuantityTotals& totals) {
  if (s.printer.column != 1) return false;
  // Room past the row total for a figure's writing and the line end.
  char line[kRowTotalByte + kShortFieldRoom];
  std::memcpy(line, kBlankSalesLine.bytes, kLineBytes);
  CopyText(line + kCodeByte, code);
  CopyText(line + kPluByte, plu);
  CopyText(line + kDescriptionByte, description);
  // The three texts lie in bytes 4 to 37, blanks between them: five words
  // tell whether any byte there is below 32.
  uint64_t words[5];
  std::memcpy(&words[0], line + kCodeByte, 32);
  std::memcpy(&words[4], line + kTextsEnd - 8, 8);
  if ((ControlMarks(words[0]) | ControlMarks(words[1]) | ControlMarks(words[2]) | ControlMarks(words[3]) |
       ControlMarks(words[4])) != 0)
    return false;
  // A line ends with its last piece.
  size_t end = kDescriptionByte + description.size();
  // The row total adds the columns in their order, as the pieces add them.
  double row_total = 0;
  for (size_t k = 0; k < 10; ++k) {
    double v = sums[k];
    if (!(v > 0)) continue;
    if (WriteLineFigure(5, v, line + QuantityByte(k)) != 5) return false;
    row_total += v;
  }
  if (row_total > 0) {
    if (WriteLineFigure(6, row_total, line + kRowTotalByte) != 6) return false;
    end = kLineBytes;
  }
  // The "!" and the columns after the mode byte.
  if (static_cast<int>(end) - 2 > s.printer.width) return false;
  line[end] = '\r';
  line[end + 1] = '\n';
  PrintFormedLine(s, std::string_view(line, end + 2), 2);
  // A column that adds 0 stays as it is (no column total is -0): the
  // loop then has no branch, and takes two columns at a time.
  std::array<double, 10> added;
  for (size_t k = 0; k < 10; ++k) added[k] = sums[k] > 0 ? sums[k] : 0.0;
  for (size_t k = 0; k < 10; ++k) totals.columns[k] += added[k];
  totals.grand += row_total;
  ++totals.listed;
  return true;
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
  if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r);
  r.printed = true;
  code = code.substr(0, 7);
  plu = plu.substr(0, 5);
  description = description.substr(0, ConceptDescription::kWidth);
  // At once where it can be; the totals count it once either way.
  if (!PrintSalesLineAtOnce(s, code, plu, description, sums, r.totals))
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
