#include "audit/consumption_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "common/printer.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

// The general way of an ingredient's line: each piece printed on its own.
void PrintLineInPieces(Session& s, std::string_view code, std::string_view description,
                       const IngredientFigures& f, bool whole_and_loose) {
  PrintMode(s, 4);
  PrintTab(s, 3);
  PrintText(s, code.substr(0, 7));
  PrintTab(s, 11);
  PrintText(s, description.substr(0, 25));
  for (size_t k = 1; k <= 10; ++k) {
    double v = f.slots[k - 1];
    if (!(v > 0)) continue;
    PrintTab(s, 9 * static_cast<int>(k) + 28);
    PrintText(s, ConsumptionFigure(v, f.loose_per_whole, whole_and_loose, false));
  }
  if (f.total > 0) {
    PrintTab(s, 127);
    PrintText(s, ConsumptionFigure(f.total, f.loose_per_whole, whole_and_loose, true));
  }
  PrintLineEnd(s);
}

// Two long papers the same, or where they part: a plain comparison would
// print both whole.
::testing::AssertionResult SamePaper(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  auto shorter = static_cast<std::ptrdiff_t>(std::min(a.size(), b.size()));
  size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first - a.begin());
  size_t from = at < 70 ? 0 : at - 70;
  return ::testing::AssertionFailure() << "they part at byte " << at << ":\n"
                                       << a.substr(from, 140) << "\n" << b.substr(from, 140);
}

// Ingredient lines, formed in one piece where they can be, print what
// their pieces print: codes and descriptions of every byte (those below 32
// too) and of other lengths; figures whole, of loose units, in decimals,
// too wide for their fields, a hair from a half, negative, 0 and no
// numbers, in every slot or a few; loose units per whole of every size;
// from column 1 and further on, on printers wide enough and too narrow.
TEST(ConsumptionLines, LinesPrintWhatTheirPiecesPrint) {
  const char kBytes[] = {'1', 'A', ' ', '\x1b', '\x00', '\x1f', '\xa4', '\xff', 'z'};
  const double kLoosePerWhole[] = {1, 12, 1000, 0.5, 3, 1e-4};
  std::mt19937_64 random(8);
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += random() % 10 == 0 ? kBytes[random() % sizeof kBytes] : 'I';
    return t;
  };
  auto figure = [&]() {
    uint64_t bits = random();
    double v = 0;
    switch (bits % 8) {
      case 0: v = 0; break;
      case 1: v = static_cast<double>((bits >> 8) % 10000); break;
      case 2: v = static_cast<double>((bits >> 8) % 4000000) / 1024; break;
      case 3: v = static_cast<double>((bits >> 8) % 100000000) / 7 / 1000; break;
      case 4: v = std::nextafter(static_cast<double>((bits >> 8) % 1000) + 0.5, (bits & 1) ? 0.0 : 1e9); break;
      case 5: v = static_cast<double>((bits >> 8) % 1000) * 1e5; break;
      case 6: v = (bits >> 8) % 3 == 0 ? std::nan("") : -static_cast<double>((bits >> 8) % 1000); break;
      default: v = static_cast<double>((bits >> 8) % 100) / 16; break;
    }
    return v;
  };
  for (bool whole_and_loose : {true, false}) {
    FakeMachine one_piece, pieces;
    ConsumptionPages r;
    r.whole_and_loose = whole_and_loose;
    // Past the page header, which never comes again.
    r.paging.first_page_printed = true;
    r.paging.line_count = -1000000;
    for (int i = 0; i < 20000; ++i) {
      int width = i % 11 == 0 ? 136 : i % 13 == 0 ? 135 : i % 17 == 0 ? 40 : 150;
      std::string before = random() % 10 == 0 ? text(random() % 6) : "";
      std::string code = text(random() % 20 == 0 ? random() % 9 : 7);
      std::string description = text(random() % 20 == 0 ? random() % 30 : 25);
      IngredientFigures f;
      f.loose_per_whole = kLoosePerWhole[random() % 6];
      bool few = random() % 3 == 0;
      for (double& v : f.slots) v = few && random() % 2 ? 0 : figure();
      for (double v : f.slots) f.total += v > 0 ? v : 0;
      if (random() % 20 == 0) f.total = figure();
      for (FakeMachine* m : {&one_piece, &pieces}) {
        SetPrinterWidth(m->session, width);
        PrintText(m->session, before);
      }
      PrintConsumptionLine(one_piece.session, r, code, description, f);
      PrintLineInPieces(pieces.session, code, description, f, whole_and_loose);
      ASSERT_EQ(one_piece.session.printer.column, pieces.session.printer.column) << i;
    }
    FlushPrinter(one_piece.session);
    FlushPrinter(pieces.session);
    EXPECT_TRUE(SamePaper(one_piece.printer.paper(), pieces.printer.paper())) << whole_and_loose;
    EXPECT_EQ(r.listed, 20000);
  }
}

// The short way of a figure of whole and loose units writes what the
// general way writes, wherever it takes the figure, and takes nearly every
// figure that fills its field: figures of every size up to past the
// field's, loose parts at and a hair from a half, at and past 999 loose
// units, and loose units per whole of every size, below 0 and no number.
TEST(ConsumptionLines, ShortWholeAndLooseFiguresAreTheGeneralOnes) {
  const double kLoosePerWhole[] = {1, 12, 1000, 0.5, 3, 1e-4, 999, 1000.5, 7e6, -12, 0, std::nan(""),
                                   INFINITY};
  std::mt19937_64 random(21);
  int taken = 0, fillable = 0;
  for (int i = 0; i < 400000; ++i) {
    uint64_t bits = random();
    double w = kLoosePerWhole[bits % 13];
    double whole = static_cast<double>((bits >> 8) % (bits & 0x10 ? 12000 : 1200000));
    double x = 0;
    switch ((bits >> 40) % 6) {
      case 0: x = whole; break;
      // A loose part of tenths of a loose unit: halves among them.
      case 1: x = whole + static_cast<double>((bits >> 48) % 10000) / 10 / (w > 0 && w < 1e7 ? w : 1); break;
      case 2: x = whole + static_cast<double>((bits >> 48) % 65536) / 65536; break;
      // A hair from a half of a ten-thousandth, either side.
      case 3: {
        double loose = (static_cast<double>((bits >> 48) % 10000000) + 0.5) / 10000;
        x = std::nextafter(whole + loose / (w > 0 && w < 1e7 ? w : 1), (bits & 0x20) ? 0.0 : 1e9);
        break;
      }
      case 4: x = std::nextafter(whole + 1, 0.0); break;
      default: x = whole + static_cast<double>((bits >> 48) % 1000) / 7 / 1000; break;
    }
    bool row_total = (bits & 0x40) != 0;
    std::string general = ConsumptionFigure(x, w, true, row_total);
    size_t width = row_total ? 10 : 8;
    char room[16];
    std::memset(room, ' ', width);
    std::memset(room + width, '?', sizeof room - width);
    bool fills = general.size() == width && general.find('/') != std::string::npos &&
                 general.find('%') == std::string::npos;
    fillable += fills && !(w < 0) ? 1 : 0;
    if (WriteWholeAndLooseFigure(x, w, row_total, room)) {
      ++taken;
      ASSERT_EQ(std::string(room, width), general) << x << " " << w << " " << row_total;
      ASSERT_EQ(room[width], '?');
    } else {
      ASSERT_EQ(std::string(room, width), std::string(width, ' '));
      // Only a loose part below 0 (W below 0) fills its field and goes the
      // general way.
      if (fills) {
        ASSERT_LT(w, 0) << x << " " << general;
      }
    }
  }
  // Every whole number of a slot's field, and every number of loose units.
  for (uint32_t whole = 0; whole <= 9999; ++whole) {
    for (bool row_total : {false, true}) {
      double x = whole + static_cast<double>(whole % 1000) / 1000;
      char room[10];
      std::memset(room, ' ', sizeof room);
      ASSERT_TRUE(WriteWholeAndLooseFigure(x, 1000, row_total, room)) << whole;
      ASSERT_EQ(std::string(room, row_total ? 10 : 8), ConsumptionFigure(x, 1000, true, row_total)) << whole;
    }
  }
  // Every figure that fills its field is taken, and some with W below 0.
  EXPECT_GE(taken, fillable);
  EXPECT_GT(taken, 100000);
}

}  // namespace
}  // namespace suite
