#include "groups/receipts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/record_fields.h"
#include "common/record_file.h"
#include "common/report_page.h"
#include "common/screen_frame.h"
#include "groups/plu_list.h"
#include "params/parameters.h"
#include "scan/card_table.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

// Two long papers the same, or where they part: a plain comparison would
// print both whole.
::testing::AssertionResult SamePaper(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first - a.begin());
  size_t from = at < 60 ? 0 : at - 60;
  return ::testing::AssertionFailure() << "they part at byte " << at << ":\n" << a.substr(from, 120) << "\n"
                                       << b.substr(from, 120);
}

// The general way of a PLU's line: its pieces at their tabs.
void PrintLineInPieces(Session& s, std::string_view code, std::string_view name, double quantity,
                       double amount) {
  static const Picture kQuantity("#####");
  static const Picture kAmount("#######.##");
  PrinterText line(s);
  line.Tab(1).Text(code.substr(0, 5)).Tab(7).Text(name.substr(0, 18));
  line.FigureAt(25, kQuantity, quantity).FigureAt(31, kAmount, amount).PrintLine();
}

// A receipt's lines, formed in one piece where they can be, print what
// their pieces print: codes and names of every byte (those below 32 too)
// and of other lengths, quantities and amounts whole, of halves, of cents,
// a hair from a half, negative, too wide for their fields and no numbers,
// from column 1 and from further on, on printers wide enough and too
// narrow; and the receipt counts every line.
TEST(ReceiptLines, LinesPrintWhatTheirPiecesPrint) {
  const char kBytes[] = {'1', 'A', ' ', '\x1b', '\x00', '\x1f', '\xa4', '\xff', 'z'};
  FakeMachine one_piece, pieces;
  std::mt19937_64 random(6);
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += random() % 8 == 0 ? kBytes[random() % sizeof kBytes] : 'P';
    return t;
  };
  auto figure = [&](int places) {
    uint64_t bits = random();
    double scale = std::pow(10.0, places);
    double v = 0;
    switch (bits % 6) {
      case 0: v = static_cast<double>(bits % 1000); break;
      case 1: v = static_cast<double>((bits >> 8) % 400000) / 4; break;
      case 2: v = static_cast<double>((bits >> 8) % 2000000000) / scale; break;
      case 3: v = std::nextafter(static_cast<double>((bits >> 8) % 100000) + 0.5, (bits & 1) ? 0.0 : 1e9) / scale; break;
      case 4: v = static_cast<double>((bits >> 8) % 10000000) / 7; break;
      default: v = (bits >> 8) % 2 ? std::nan("") : 1e12; break;
    }
    return (bits >> 60) == 0 ? -v : v;
  };
  Receipt made, expected;
  made.lines = expected.lines = 1;  // past the heading
  for (int i = 0; i < 30000; ++i) {
    int width = i % 11 == 0 ? 39 : i % 13 == 0 ? 10 : i % 17 == 0 ? 40 : 150;
    std::string before = random() % 10 == 0 ? text(random() % 6) : "";
    std::string code = text(random() % 20 == 0 ? random() % 8 : 5);
    std::string name = text(random() % 20 == 0 ? random() % 25 : 18);
    double quantity = figure(0), amount = figure(2);
    for (FakeMachine* m : {&one_piece, &pieces}) {
      SetPrinterWidth(m->session, width);
      PrintText(m->session, before);
    }
    PrintReceiptLine(one_piece.session, made, code, name, quantity, amount);
    PrintLineInPieces(pieces.session, code, name, quantity, amount);
    ++expected.lines;
    ASSERT_EQ(one_piece.session.printer.column, pieces.session.printer.column) << i;
  }
  FlushPrinter(one_piece.session);
  FlushPrinter(pieces.session);
  EXPECT_TRUE(SamePaper(one_piece.printer.paper(), pieces.printer.paper()));
  EXPECT_EQ(made.lines, expected.lines);
}

// The receipts of a list print what the receipts printed record by record
// with PrintReceiptLine print, with the same screen: codes blank, of
// another prefix and with a byte below 32, quantities of 0, whole, halves,
// negative and too wide, amounts of cents, a hair from a half cent and no
// numbers, on a printer that is a plain file (which takes the lines formed
// straight into its bytes) and on a device.
TEST(Receipts, PrintWhatTheRecordByRecordReceiptsPrint) {
  struct PlainFile : testing::RecordingPrinter {
    bool IsPlainFile() const override { return true; }
  };
  std::mt19937_64 random(66);
  GroupParameters parameters;
  parameters.company = "LA FONDA";
  parameters.plu_prefix = "1";
  parameters.prefix_length = 1;
  const int64_t count = 3000;
  std::vector<Record> records;
  PluList list;
  for (int64_t n = 1; n <= count; ++n) {
    uint64_t bits = random();
    std::string code = bits % 40 == 0 ? "     " : bits % 40 == 1 ? "21234" : std::to_string(10000 + n);
    std::string name = "PLATILLO " + std::to_string(n) + std::string(24, ' ');
    if (bits % 37 == 2) name[3] = '\x1b';
    Record r = code + name.substr(0, 24);
    for (int c = 0; c < 20; ++c) {
      uint64_t b = random();
      double v = b % 3 == 0 ? 0 : static_cast<double>(b % 4000) / (c < 10 ? 2 : 100);
      if (b % 97 == 5) v = -v;
      if (b % 89 == 7) v = c < 10 ? 123456 : std::nan("");
      if (b % 83 == 9 && c >= 10) v = std::nextafter(12.345, 0.0);
      char bytes[8];
      std::memcpy(bytes, &v, 8);
      r.append(bytes, 8);
    }
    records.push_back(r);
    list.codes.push_back(code);
  }
  const Record cards = "110111021103110411051106110711081109";
  for (bool plain_file : {true, false}) {
    FakeMachine formed, general;
    PlainFile plain[2];
    if (plain_file) {
      formed.session.env.printer = plain[0];
      general.session.env.printer = plain[1];
    }
    for (FakeMachine* m : {&formed, &general}) {
      Session& s = m->session;
      RecordFile plus(s, "VTAPLU.VTA", kPluRecordLength, OpenMode::kReadWrite, 0, Caching::kInMemory);
      RecordFile groups(s, "TARJET.VTA", kCardTableLength, OpenMode::kReadWrite, 0, Caching::kInMemory);
      for (int64_t n = 1; n <= count; ++n) plus.Write(n, records[static_cast<size_t>(n - 1)]);
      groups.Write(1, cards);
      SetPrinterWidth(s, 40);
      if (m == &formed) {
        PrintReceipts(s, parameters, list, GroupFiles{plus, groups});
        continue;
      }
      ShowStatus(s, Cp437(kPrintingStatus));
      DrawProgressBox(s);
      SetProgressPosition(s);
      for (int column = 1; column <= 10; ++column) {
        size_t c = static_cast<size_t>(column - 1);
        Receipt receipt;
        receipt.heading = {"LA FONDA", "12/22/26", "10:30", column <= 9 ? cards.substr(4 * c + 2, 2) : ""};
        for (int64_t n = 1; n <= count; ++n) {
          std::string_view plu = plus.View(n);
          ShowProgressPercent(s, n, count);
          double q = GetDouble(plu, kQuantitiesPosition + 8 * c);
          std::string_view code = plu.substr(0, 5);
          if (code == "     " || !(q > 0) || !PrefixSelects(parameters, code)) continue;
          PrintReceiptLine(s, receipt, code, plu.substr(5, 18), q, GetDouble(plu, kAmountsPosition + 8 * c));
        }
        EndReceipt(s, receipt);
      }
      EndReportPrinting(s);
    }
    for (FakeMachine* m : {&formed, &general}) FinishPrinting(m->session);
    if (plain_file) {
      EXPECT_TRUE(SamePaper(plain[0].paper(), plain[1].paper()));
      EXPECT_GT(plain[0].paper().size(), 100000u);
    } else {
      EXPECT_TRUE(SamePaper(formed.printer.paper(), general.printer.paper()));
    }
    EXPECT_TRUE(formed.session.console.cells() == general.session.console.cells());
  }
}

}  // namespace
}  // namespace suite
