/*
 * Prints a period's figures by feeding its lines, one by one, to the page code of the day's
 * reports. Each print function sets the printer width, starts its pages or receipts with the
 * period in the heading, adds the lines, ends them and then flushes the printer. Texts arrive as
 * UTF-8 and are turned into CP437 here, at the last step before printing.
 */
#include "history/period_report.h"

#include "audit/consumption_report.h"
#include "audit/sales_report.h"
#include "common/cp437.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/screen_frame.h"
#include "groups/group_report.h"
#include "groups/receipts.h"

namespace suite {
namespace {

// 2026-12-01 as the reports write a date: 01-Dic-2026.
std::string ReportDate(const std::string& iso) {
  // Cuts by fixed position, so the date must be a full AAAA-MM-DD: a text shorter than eight
  // characters makes substr throw, and a month that is no number makes stoi throw.
  return iso.substr(8, 2) + "-" + MonthName(std::stoi(iso.substr(5, 2))) + "-" + iso.substr(0, 4);
}

// 2026-12-01 as a receipt writes it: 12/01/26.
std::string ReceiptDate(const std::string& iso) {
  return iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(2, 2);
}

// Column order is kept, and an unused column keeps its four blanks.
std::array<std::string, 9> Cp437Codes(const PeriodFigures& p) {
  std::array<std::string, 9> codes;
  for (size_t k = 0; k < 9; ++k) codes[k] = Utf8ToCp437(p.codes[k]);
  return codes;
}

// Comes after the pages or receipts are ended, so that what ending them prints goes out too.
void Finish(Session& s) {
  FlushPrinterToPaper(s);
}

}  // namespace

std::string PeriodDateText(const PeriodHeading& h) {
  return "PERIODO: " + ReportDate(h.from) + " AL " + ReportDate(h.to);
}

bool InPeriodSelection(const std::string& selections, int selection) {
  if (selection == 0) return true;
  // Selection 3 looks at index 2. A negative selection wraps to a huge index here, but the range
  // test below fails before it is used. Flags too short to reach the index count as not selected.
  size_t at = static_cast<size_t>(selection - 1);
  return selection >= 1 && selection <= 20 && at < selections.size() && selections[at] == '1';
}

void PrintPeriodSales(Session& s, const PeriodFigures& p, const PeriodHeading& h) {
  SetPrinterWidth(s, kReportPrinterWidth);
  SalesPages r = SalesPagesOf(Utf8ToCp437(h.company), PeriodDateText(h));
  r.codes = Cp437Codes(p);
  for (const PeriodLine& line : p.lines)
    PrintSalesLine(s, r, Utf8ToCp437(line.code), Utf8ToCp437(line.plu), Utf8ToCp437(line.description),
                   line.quantities);
  EndSalesPages(s, r);
  Finish(s);
}

void PrintPeriodConsumption(Session& s, const PeriodFigures& p, const PeriodHeading& h, int selection) {
  SetPrinterWidth(s, kReportPrinterWidth);
  ConsumptionPages r = ConsumptionPagesOf(Utf8ToCp437(h.company), PeriodDateText(h));
  r.codes = Cp437Codes(p);
  r.whole_and_loose = p.whole_and_loose;
  // Two characters wide: 0 gives blanks, 7 gives "07", 12 gives "12".
  r.selection_text = selection == 0 ? "  " : (selection < 10 ? "0" : "") + std::to_string(selection);
  for (const PeriodLine& line : p.lines) {
    if (!InPeriodSelection(line.selections, selection)) continue;
    IngredientFigures f;
    f.loose_per_whole = line.loose_per_whole;
    f.slots = line.quantities;
    // Only figures above 0 count: 3, -1 and 2 add 5 to the total.
    for (double v : f.slots)
      if (v > 0) f.total += v;
    PrintConsumptionLine(s, r, Utf8ToCp437(line.code), Utf8ToCp437(line.description), f);
  }
  EndConsumptionPages(s, r);
  Finish(s);
}

void PrintPeriodGroups(Session& s, const GroupVariant& variant, const PeriodFigures& p,
                       const PeriodHeading& h) {
  SetPrinterWidth(s, kReportPrinterWidth);
  std::string company = Utf8ToCp437(h.company);
  if (!variant.receipts) {
    GroupPages r = GroupPagesOf(variant, company, PeriodDateText(h));
    r.codes = Cp437Codes(p);
    for (const PeriodLine& line : p.lines)
      PrintGroupLine(s, r, Utf8ToCp437(line.code), Utf8ToCp437(line.description), line.quantities);
    EndGroupPages(s, r);
    Finish(s);
    return;
  }
  // The receipts of the day, one a point of sale, of the whole period.
  std::string time = s.env.clock->Time();
  for (size_t k = 0; k < 10; ++k) {
    // The two-digit terminal of the column; OTROS has none.
    std::string terminal;
    // There are nine codes for ten columns, so the last column must not index them. Padding to
    // four characters keeps substr from throwing on a short code; "0112" gives terminal "12".
    if (k < 9) {
      std::string code = Utf8ToCp437(p.codes[k]);
      code.resize(4, ' ');
      terminal = code.substr(2, 2);
    }
    Receipt receipt;
    receipt.heading = ReceiptHeading{company, ReceiptDate(h.from) + "-" + ReceiptDate(h.to),
                                     time.substr(0, 5), terminal};
    for (const PeriodLine& line : p.lines) {
      // An item without sales in this column stays off its receipt; written this way, the test
      // also skips a NaN.
      if (!(line.quantities[k] > 0)) continue;
      PrintReceiptLine(s, receipt, Utf8ToCp437(line.code), Utf8ToCp437(line.description),
                       line.quantities[k], line.amounts[k]);
    }
    EndReceipt(s, receipt);
  }
  Finish(s);
}

}  // namespace suite
