#include "audit/sales_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "common/number_format.h"
#include "common/printer.h"
#include "tests/support/fakes.h"
#include "tests/support/quantity_pieces.h"

namespace suite {
namespace {

using testing::FakeMachine;

// The general way of a report line: each piece printed on its own.
void PrintLineInPieces(Session& s, const std::vector<std::pair<int, std::string>>& texts,
                       const std::array<double, 10>& q, QuantityTotals& t) {
  PrintMode(s, 4);
  for (const auto& [tab, text] : texts) {
    PrintTab(s, tab);
    PrintText(s, text);
  }
  testing::PrintQuantityColumnsInPieces(s, q, t);
}

// A sales report line, formed in one piece where it can be, prints what its
// pieces print and counts in the totals what they count: codes, PLUs and
// descriptions of every byte (those below 32 too) and length, quantities
// whole, of halves, a hair from a half, too wide, negative and no numbers,
// in every column or a few; from column 1 and further on, on printers wide
// enough and too narrow; the lines kept open from line to line, or opened
// for one line.
TEST(SalesLines, LinesPrintAndCountWhatTheirPiecesDo) {
  const char kBytes[] = {'1', 'A', ' ', '\x1b', '\x00', '\x1f', '\xa4', '\xff'};
  std::mt19937_64 random(16);
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += random() % 12 == 0 ? kBytes[random() % sizeof kBytes] : 'S';
    return t;
  };
  auto quantity = [&]() {
    uint64_t bits = random();
    switch (bits % 7) {
      case 0: case 1: return 0.0;
      case 2: return static_cast<double>((bits >> 8) % 1000);
      case 3: return static_cast<double>((bits >> 8) % 40000) / 4;
      case 4: return std::nextafter(static_cast<double>((bits >> 8) % 100) + 0.5, (bits & 1) ? 0.0 : 1e9);
      case 5: return static_cast<double>((bits >> 8) % 200000);
      default: return (bits >> 8) % 2 ? std::nan("") : -static_cast<double>((bits >> 8) % 100);
    }
  };
  FakeMachine one_piece, pieces;
  testing::PlainFilePrinter plain_file;
  one_piece.session.env.printer = plain_file;
  FormedLines lines(one_piece.session);
  SalesPages r;
  r.paging.first_page_printed = true;  // past the page header, which never comes again
  r.paging.line_count = -1000000;
  QuantityTotals expected;
  for (int i = 0; i < 20000; ++i) {
    int width = i % 11 == 0 ? 134 : i % 13 == 0 ? 133 : i % 17 == 0 ? 40 : 150;
    std::string before = random() % 10 == 0 ? text(random() % 6) : "";
    std::string code = text(random() % 20 == 0 ? random() % 12 : 7);
    std::string plu = text(random() % 20 == 0 ? random() % 9 : 5);
    std::string description = text(random() % 20 == 0 ? random() % 30 : 20);
    std::array<double, 10> q;
    for (double& v : q) v = quantity();
    // Anything else printed closes the lines first.
    if (!before.empty() || i % 7 == 0) lines.Close();
    for (FakeMachine* m : {&one_piece, &pieces}) {
      SetPrinterWidth(m->session, width);
      PrintText(m->session, before);
    }
    if (i % 7 == 0)
      PrintSalesLine(one_piece.session, r, code, plu, description, q);
    else
      PrintSalesLine(lines, one_piece.session, r, code, plu, description, q);
    PrintLineInPieces(pieces.session, {{3, code.substr(0, 7)}, {11, plu.substr(0, 5)}, {17, description.substr(0, 20)}},
                      q, expected);
    ASSERT_EQ(one_piece.session.printer.column, pieces.session.printer.column) << i;
  }
  lines.Close();
  FlushPrinter(one_piece.session);
  FlushPrinter(pieces.session);
  // Compared as a whole: a failure's message would print both papers.
  EXPECT_TRUE(plain_file.paper() == pieces.printer.paper());
  EXPECT_GT(plain_file.paper().size(), 1000000u);
  EXPECT_EQ(r.totals.listed, expected.listed);
  EXPECT_EQ(r.totals.columns, expected.columns);
  EXPECT_EQ(r.totals.grand, expected.grand);
}

}  // namespace
}  // namespace suite
