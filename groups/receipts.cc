#include "groups/receipts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/record_fields.h"
#include "common/whole_field.h"
#include "common/report_page.h"
#include "common/screen_frame.h"

namespace suite {
namespace {

// ESC/POS modes of the receipt printer.
constexpr int kDoubleSize = 114;
constexpr int kNormalEmphasized = 14;

void PrintSectionHeading(Session& s, const ReceiptHeading& h) {
  PrintMode(s, kDoubleSize);
  PrintText(s, " VENTA DE PLUs x POS");
  PrintLineEnd(s);
  PrintMode(s, kNormalEmphasized);
  PrintTab(s, 11);
  PrintText(s, h.company + " ");
  PrintLineEnd(s);
  PrintText(s, h.date_text);
  PrintTab(s, 36);
  PrintText(s, h.time_text);
  PrintLineEnd(s);
  PrintText(s, std::string(40, '-'));
  PrintLineEnd(s);
  PrintText(s, " Plu     Nombre          Cant    Importe");
  PrintLineEnd(s);
  PrintText(s, " ");
  PrintLineEnd(s);
  PrintMode(s, kDoubleSize);
  PrintText(s, "POS " + h.terminal);
  PrintMode(s, kNormalEmphasized);
  PrintTab(s, 11);
  PrintLineEnd(s);
}

// The pictures of a line's figures, read once for the lines of every
// receipt.
struct AmountPictures {
  Picture quantity{"#####"};
  Picture amount{"#######.##"};
};
const AmountPictures kPictures;

// The quantity and the amount, added to the line, which is then printed
// with its line end.
void PrintAmountColumns(PrinterText& line, double quantity, double amount) {
  line.FigureAt(25, kPictures.quantity, quantity).FigureAt(31, kPictures.amount, amount).PrintLine();
}

// A PLU's line formed in one piece, where its pieces would stand: the code
// at column 1, the name after a blank, the quantity at column 25 and the
// amount at 31. That is where they stand from column 1 on a printer wide
// enough, for a code and a name of their whole widths with no byte below
// 32 (which would not move the column) and figures that fill their fields,
// as nearly every line's are. False, with nothing printed, for any other.
bool PrintPlainReceiptLine(Session& s, std::string_view code, std::string_view name, double quantity,
                           double amount) {
  constexpr size_t kCode = 5, kName = 18, kQuantityAt = 24, kAmountAt = 30, kLength = 40;
  if (s.printer.column != 1 || s.printer.width < static_cast<int>(kLength)) return false;
  if (code.size() != kCode || name.size() != kName || ControlBytes(code) != 0 || ControlBytes(name) != 0)
    return false;
  // Each figure's room is blanks past its field: the blank before the
  // amount is the quantity's. The line end follows the amount.
  char line[kAmountAt + 10 + kShortFieldRoom];
  std::memcpy(line, code.data(), kCode);
  line[kCode] = ' ';
  std::memcpy(line + kCode + 1, name.data(), kName);
  if (!kPictures.quantity.WriteFilled(&quantity, 1, line + kQuantityAt)) return false;
  if (!kPictures.amount.WriteFilled(&amount, 1, line + kAmountAt)) return false;
  line[kLength] = '\r';
  line[kLength + 1] = '\n';
  PrintFormedLine(s, std::string_view(line, kLength + 2), 0);
  return true;
}

// A record's mark that its code and name have no byte below 32, beside
// the bits of the columns that print its line.
constexpr uint16_t kPlainText = 1u << 15;

// The list's records in place: held whole in memory, as the list is after
// its loading, each is taken without a call; else through View.
class ListRecords {
 public:
  ListRecords(RecordFile& plus, int64_t count) : plus_(plus) {
    if (count <= 0) return;
    std::string_view held = plus.WholeRecordsFrom(1);
    if (held.size() / kPluRecordLength >= static_cast<uint64_t>(count)) held_ = held.data();
  }
  // Valid until the list file is next read or written.
  std::string_view operator[](int64_t n) {
    if (held_ == nullptr) return plus_.View(n);
    return std::string_view(held_ + static_cast<size_t>(n - 1) * kPluRecordLength, kPluRecordLength);
  }

 private:
  RecordFile& plus_;
  const char* held_ = nullptr;  // records 1 to count, or null
};

// For each record of the list, the columns (bit c for column c + 1) that
// print its line: a code that is not blank, chosen by the prefix, and a
// quantity above 0 there. One walk over the list, so that the receipts of
// the ten columns read only the records they print.
std::vector<uint16_t> PrintedColumns(const GroupParameters& parameters, ListRecords& records,
                                     int64_t count) {
  std::vector<uint16_t> printed(static_cast<size_t>(count));
  for (int64_t n = 1; n <= count; ++n) {
    std::string_view plu = records[n];
    std::string_view code = plu.substr(0, 5);
    if (code == "     " || !PrefixSelects(parameters, code)) continue;
    uint16_t columns = 0;
    for (size_t c = 0; c < 10; ++c)
      if (GetDouble(plu, kQuantitiesPosition + 8 * c) > 0) columns = static_cast<uint16_t>(columns | 1u << c);
    if (ControlBytes(code) == 0 && ControlBytes(plu.substr(5, 18)) == 0)
      columns = static_cast<uint16_t>(columns | kPlainText);
    printed[static_cast<size_t>(n - 1)] = columns;
  }
  return printed;
}

// A PLU's line after the first of its receipt, of a code and a name of no
// byte below 32 and figures of the common shape (a whole quantity, an
// amount that fills its field at the cent), formed straight into the
// printer's bytes where PrintReceiptLine puts its pieces: the code at
// column 1, the first 18 characters of the name after a blank, the
// quantity at column 25 and the amount at 31. False, with nothing printed,
// for any other line.
bool FormReceiptLine(FormedLines& lines, std::string_view plu, double quantity, double amount) {
  constexpr size_t kCode = 5, kName = 18, kQuantityAt = 24, kAmountAt = 30, kLength = 40;
  char* line = lines.Room(kLength);
  if (line == nullptr) return false;
  std::memcpy(line, plu.data(), kCode);
  line[kCode] = ' ';
  std::memcpy(line + kCode + 1, plu.data() + kCode, kName);
  constexpr size_t kQuantityWidth = kAmountAt - 1 - kQuantityAt;
  if (WriteLineFigure(kQuantityWidth, quantity, line + kQuantityAt) != kQuantityWidth) return false;
  line[kAmountAt - 1] = ' ';
  if (!WriteFilledCents(kLength - kAmountAt, amount, line + kAmountAt)) return false;
  line[kLength] = '\r';
  line[kLength + 1] = '\n';
  lines.Took(kLength + 2);
  return true;
}

// The heading of the day's receipt of a column: the clock's date and time,
// the two-digit terminal of the slot (column 10 has no slot of its own).
ReceiptHeading DayHeading(Session& s, const std::string& company, const CardTable& groups,
                          int column) {
  std::string date = s.env.clock->Date();  // MM-DD-YYYY
  std::string time = s.env.clock->Time();
  std::string terminal =
      column <= 9 ? groups.codes[static_cast<size_t>(column - 1)].substr(2, 2) : "";
  return ReceiptHeading{company, date.substr(0, 2) + "/" + date.substr(3, 2) + "/" + date.substr(8, 2),
                        time.substr(0, 5), terminal};
}

}  // namespace

void PrintReceiptLine(Session& s, Receipt& r, std::string_view code, std::string_view name,
                      double quantity, double amount) {
  if (r.lines == 0) PrintSectionHeading(s, r.heading);
  if (!PrintPlainReceiptLine(s, code, name, quantity, amount)) {
    PrinterText line(s);
    line.Tab(1).Text(code.substr(0, 5)).Tab(7).Text(name.substr(0, 18));
    PrintAmountColumns(line, quantity, amount);
  }
  ++r.lines;
  r.quantity_total += quantity;
  r.amount_total += amount;
}

void EndReceipt(Session& s, const Receipt& r) {
  if (r.lines == 0) return;
  PrinterText line(s);
  line.Text(FormatPicture("      TOTALES #### Plus", r.lines));
  PrintAmountColumns(line, r.quantity_total, r.amount_total);
  for (int i = 0; i < 8; ++i) PrintLineEnd(s);
  PrintText(s, "\x1bi ");  // the paper cut
  PrintLineEnd(s);
}

void PrintReceipts(Session& s, const GroupParameters& parameters, const PluList& list,
                   GroupFiles files) {
  ShowStatus(s, Cp437(kPrintingStatus));
  DrawProgressBox(s);
  CardTable groups = ParseCardTable(files.groups.Read(1));
  SetProgressPosition(s);
  const int64_t count = list.count();
  ListRecords records(files.plus, count);
  const std::vector<uint16_t> printed = PrintedColumns(parameters, records, count);
  for (int column = 1; column <= 10; ++column) {
    size_t c = static_cast<size_t>(column - 1);
    const uint16_t bit = static_cast<uint16_t>(1u << c);
    Receipt receipt;
    FormedLines lines(s);
    // Ten passes over the list, each showing its progress record by record
    // and reading in place only the records whose lines it prints.
    WalkProgress progress(count);
    for (int64_t n = 1; n <= count;) {
      progress.Show(s, n);
      for (int64_t alike = std::min(progress.last_alike(), count); n <= alike; ++n) {
        uint16_t columns = printed[static_cast<size_t>(n - 1)];
        if ((columns & bit) == 0) continue;
        std::string_view plu = records[n];
        double q = GetDouble(plu, kQuantitiesPosition + 8 * c);
        double amount = GetDouble(plu, kAmountsPosition + 8 * c);
        if (receipt.lines > 0 && (columns & kPlainText) != 0 && FormReceiptLine(lines, plu, q, amount)) {
          ++receipt.lines;
          receipt.quantity_total += q;
          receipt.amount_total += amount;
          continue;
        }
        // The pieces print after the lines formed so far, which they close.
        if (receipt.lines == 0) receipt.heading = DayHeading(s, parameters.company, groups, column);
        PrintReceiptLine(s, receipt, plu.substr(0, 5), plu.substr(5, 18), q, amount);
      }
    }
    EndReceipt(s, receipt);
  }
  EndReportPrinting(s);
}

}  // namespace suite
