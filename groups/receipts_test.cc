#include "groups/receipts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "common/printer.h"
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

}  // namespace
}  // namespace suite
