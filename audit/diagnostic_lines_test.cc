#include "audit/diagnostic_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "common/number_format.h"
#include "common/printer.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

// The general way of the line: each piece printed as its own text.
void PrintUnknownPluLineInPieces(Session& s, const Sale& sale) {
  PrintMode(s, 4);
  PrintText(s, ">>> REGISTRO: " + FormatPicture("#####", static_cast<double>(sale.record_number)) + "  PLU " +
                   std::string(sale.plu) + "  " + std::string(sale.item_text) +
                   FormatPicture("#####", sale.quantity) + "  * PLU NO TIENE RECETA");
  PrintLineEnd(s);
}

// The line of a PLU the index does not know prints what its pieces print:
// record numbers of every count of digits (past the figure's five places,
// past eight digits), quantities whole, of halves, a hair from a half,
// negative and no numbers; PLUs and item texts of every byte (those below
// 32 too) and of other lengths than the queue's; after text already on
// the line and at widths around the line's end, where one byte more or
// less decides whether it wraps.
TEST(UnknownPluLine, PrintsWhatItsPiecesPrint) {
  const char kBytes[] = {'1', 'A', ' ', '\x1b', '\x00', '\x1f', '\x7f', '\xa4', '\xff'};
  std::mt19937_64 random(27);
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += random() % 8 == 0 ? kBytes[random() % sizeof kBytes] : 'T';
    return t;
  };
  auto figure = [&]() {
    uint64_t bits = random();
    uint64_t digits = 1 + (bits >> 4) % 10;
    double whole = static_cast<double>((bits >> 8) % static_cast<uint64_t>(std::pow(10.0, digits)));
    switch (bits % 6) {
      case 0: case 1: return whole;
      case 2: return whole + 0.5;
      case 3: return std::nextafter(whole + 0.5, (bits >> 60) % 2 ? 0.0 : 1e12);
      case 4: return -whole / 4;
      default: return (bits >> 60) % 2 ? std::nan("") : whole / 7;
    }
  };
  // On a device each line is formed apart; on a plain file the scan keeps
  // the lines open from sale to sale, and the text printed between them
  // closes them.
  for (bool plain_file : {false, true}) {
    SCOPED_TRACE(plain_file ? "plain file" : "device");
    FakeMachine at_once, pieces;
    testing::PlainFilePrinter at_once_file, pieces_file;
    if (plain_file) {
      at_once.session.env.printer = at_once_file;
      pieces.session.env.printer = pieces_file;
    }
    FormedLines lines(at_once.session);
    for (int i = 0; i < 30000; ++i) {
      int width = 40 + static_cast<int>(random() % 111);
      std::string before = random() % 3 == 0 ? text(random() % 40) : "";
      std::string plu = text(random() % 10 == 0 ? random() % 12 : 5);
      std::string item = text(random() % 10 == 0 ? random() % 12 : 8);
      Sale sale;
      sale.plu = plu;
      sale.item_text = item;
      double record = figure();
      sale.record_number = std::isnan(record) ? 7 : static_cast<int64_t>(record);
      sale.quantity = figure();
      for (FakeMachine* m : {&at_once, &pieces}) {
        SetPrinterWidth(m->session, width);
        if (!before.empty()) PrintText(m->session, before);
      }
      PrintUnknownPluLine(at_once.session, sale, plain_file ? &lines : nullptr);
      PrintUnknownPluLineInPieces(pieces.session, sale);
      ASSERT_EQ(at_once.session.printer.column, pieces.session.printer.column) << i;
    }
    lines.Close();
    FlushPrinter(at_once.session);
    FlushPrinter(pieces.session);
    // Compared as a whole: a failure's message would print both papers.
    if (plain_file) {
      EXPECT_TRUE(at_once_file.paper() == pieces_file.paper());
    } else {
      EXPECT_TRUE(at_once.printer.paper() == pieces.printer.paper());
    }
  }
}

}  // namespace
}  // namespace suite
