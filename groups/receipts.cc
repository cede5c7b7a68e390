#include "groups/receipts.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/record_fields.h"
#include "common/report_page.h"
#include "common/screen_frame.h"

namespace suite {
namespace {

// ESC/POS modes of the receipt printer.
constexpr int kDoubleSize = 114;
constexpr int kNormalEmphasized = 14;

void PrintSectionHeading(Session& s, const std::string& company, const CardTable& groups,
                         int column) {
  PrintMode(s, kDoubleSize);
  PrintText(s, " VENTA DE PLUs x POS");
  PrintLineEnd(s);
  PrintMode(s, kNormalEmphasized);
  PrintTab(s, 11);
  PrintText(s, company + " ");
  PrintLineEnd(s);
  std::string date = s.env.clock->Date();  // MM-DD-YYYY
  std::string time = s.env.clock->Time();
  PrintText(s, date.substr(0, 2) + "/" + date.substr(3, 2) + "/" + date.substr(8, 2));
  PrintTab(s, 36);
  PrintText(s, time.substr(0, 5));
  PrintLineEnd(s);
  PrintText(s, std::string(40, '-'));
  PrintLineEnd(s);
  PrintText(s, " Plu     Nombre          Cant    Importe");
  PrintLineEnd(s);
  PrintText(s, " ");
  PrintLineEnd(s);
  PrintMode(s, kDoubleSize);
  // The two-digit terminal of the slot; column 10 has no slot of its own.
  std::string terminal = column <= 9 ? groups.codes[static_cast<size_t>(column - 1)].substr(2, 2) : "";
  PrintText(s, "POS " + terminal);
  PrintMode(s, kNormalEmphasized);
  PrintTab(s, 11);
  PrintLineEnd(s);
}

// The quantity and the amount, added to the line, which is then printed
// with its line end.
void PrintAmountColumns(PrinterText& line, double quantity, double amount) {
  // Read once for the lines of every receipt.
  static const Picture kQuantity("#####");
  static const Picture kAmount("#######.##");
  line.FigureAt(25, kQuantity, quantity).FigureAt(31, kAmount, amount).PrintLine();
}

void PrintSectionEnd(Session& s, int lines, double quantity, double amount) {
  PrinterText line(s);
  line.Text(FormatPicture("      TOTALES #### Plus", lines));
  PrintAmountColumns(line, quantity, amount);
  for (int i = 0; i < 8; ++i) PrintLineEnd(s);
  PrintText(s, "\x1bi ");  // the paper cut
  PrintLineEnd(s);
}

}  // namespace

void PrintReceipts(Session& s, const GroupParameters& parameters, const PluList& list,
                   GroupFiles files) {
  ShowStatus(s, Cp437(kPrintingStatus));
  DrawProgressBox(s);
  CardTable groups = ParseCardTable(files.groups.Read(1));
  SetProgressPosition(s);
  for (int column = 1; column <= 10; ++column) {
    size_t c = static_cast<size_t>(column - 1);
    int lines = 0;
    double quantity_total = 0, amount_total = 0;
    for (int64_t n = 1; n <= list.count(); ++n) {
      // Ten passes over the list: each reads its column in place.
      std::string_view plu = files.plus.View(n);
      ShowProgressPercent(s, n, list.count());
      double q = GetDouble(plu, kQuantitiesPosition + 8 * c);
      std::string_view code = plu.substr(0, 5);
      if (code == "     " || !(q > 0) || !PrefixSelects(parameters, code)) continue;
      double amount = GetDouble(plu, kAmountsPosition + 8 * c);
      if (lines == 0) PrintSectionHeading(s, parameters.company, groups, column);
      PrinterText line(s);
      line.Tab(1).Text(code).Tab(7).Text(plu.substr(5, 18));  // the first 18 characters of the name
      PrintAmountColumns(line, q, amount);
      ++lines;
      quantity_total += q;
      amount_total += amount;
    }
    if (lines > 0) PrintSectionEnd(s, lines, quantity_total, amount_total);
  }
  EndReportPrinting(s);
}

}  // namespace suite
