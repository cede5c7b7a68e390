#include "groups/group_report.h"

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

// A group report line, formed in one piece where it can be, prints what
// its pieces print (the code at tab 3, the name at 9, the quantities and
// the row total at theirs) and counts what they count: codes and names of
// every byte and length, quantities that fit, do not fit, are negative or
// no numbers, on printers wide enough and too narrow.
TEST(GroupLines, LinesPrintAndCountWhatTheirPiecesDo) {
  const char kBytes[] = {'1', 'A', ' ', '\x1b', '\x00', '\xa4', '\xff'};
  std::mt19937_64 random(18);
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += random() % 12 == 0 ? kBytes[random() % sizeof kBytes] : 'G';
    return t;
  };
  FakeMachine one_piece, pieces;
  GroupPages r;
  r.paging.first_page_printed = true;  // past the page header, which never comes again
  r.paging.line_count = -1000000;
  QuantityTotals expected;
  for (int i = 0; i < 20000; ++i) {
    int width = i % 11 == 0 ? 134 : i % 13 == 0 ? 133 : 150;
    std::string code = text(random() % 20 == 0 ? random() % 9 : 5);
    std::string name = text(random() % 20 == 0 ? random() % 30 : 24);
    std::array<double, 10> q;
    for (double& v : q) {
      uint64_t bits = random();
      v = bits % 3 == 0 ? 0 : static_cast<double>((bits >> 8) % (bits % 5 == 0 ? 300000 : 4000)) / 4;
      if (bits % 29 == 0) v = (bits >> 8) % 2 ? std::nan("") : -v;
    }
    for (FakeMachine* m : {&one_piece, &pieces}) SetPrinterWidth(m->session, width);
    PrintGroupLine(one_piece.session, r, code, name, q);
    Session& s = pieces.session;
    PrintMode(s, 4);
    PrintTab(s, 3);
    PrintText(s, code.substr(0, 5));
    PrintTab(s, 9);
    PrintText(s, name.substr(0, 24));
    testing::PrintQuantityColumnsInPieces(s, q, expected);
  }
  FlushPrinter(one_piece.session);
  FlushPrinter(pieces.session);
  // Compared as a whole: a failure's message would print both papers.
  EXPECT_TRUE(one_piece.printer.paper() == pieces.printer.paper());
  EXPECT_EQ(r.totals.listed, expected.listed);
  EXPECT_EQ(r.totals.columns, expected.columns);
  EXPECT_EQ(r.totals.grand, expected.grand);
}

}  // namespace
}  // namespace suite
