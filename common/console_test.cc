#include "common/console.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/null_devices.h"
#include "common/number_format.h"

namespace suite {
namespace {

// A console that writes every figure at once: what PrintFigure must leave.
void WriteNow(Console& c, int row, int column, unsigned char colour, const char* picture,
              int64_t done, int64_t total) {
  c.Locate(row, column);
  c.SetColourByte(colour);
  c.Print(FormatPercent(picture, done, total));
}

void ExpectSame(const Console& kept, const Console& now) {
  EXPECT_EQ(kept.cells(), now.cells());
  EXPECT_EQ(kept.row(), now.row());
  EXPECT_EQ(kept.column(), now.column());
  EXPECT_EQ(kept.colour(), now.colour());
}

// Figures that grow, that shrink (a shorter text after a wider one leaves
// the wider one's tail), of other totals and places, with other writes
// between them: the kept figures read back as the immediate ones.
TEST(PrintFigure, ReadsBackAsTheImmediateWrites) {
  static const char kWork[] = "###.##";
  static const char kOther[] = "###.##%";
  static const char kNarrow[] = "##.##";  // 100 does not fit it
  struct Step {
    int row, column;
    const char* picture;
    int64_t done, total;
  };
  const std::vector<std::vector<Step>> runs = {
      {{13, 37, kWork, 1, 10000}, {13, 37, kWork, 2, 10000}, {13, 37, kWork, 150000, 10000}},
      {{13, 37, kWork, 150000, 10000}, {13, 37, kWork, 3, 10000}},        // shorter after wider
      {{13, 37, kWork, 5, 10}, {13, 37, kWork, 5, 20}, {19, 70, kOther, 1, 8}},
      {{25, 76, kWork, 99999, 10}, {25, 76, kWork, 999999, 10}},          // wraps and scrolls
      // Counts within their total, near and at the row's end, then past it.
      {{19, 70, kOther, 1, 8}, {19, 70, kOther, 7, 8}, {19, 70, kOther, 8, 8}},
      {{25, 74, kOther, 0, 3}, {25, 74, kOther, 1, 3}, {25, 74, kOther, 3, 3}},
      {{19, 74, kOther, 3, 3}, {19, 74, kOther, 4, 3}, {19, 74, kOther, 40, 3}},
      {{19, 75, kOther, 1, 3}, {19, 75, kOther, 2, 3}},                    // wraps within the total
      {{19, 76, kNarrow, 1, 10}, {19, 76, kNarrow, 9, 10}, {19, 76, kNarrow, 10, 10}},
  };
  for (const std::vector<Step>& run : runs) {
    NoDisplay nothing_shown;
    Console kept(nothing_shown), now(nothing_shown);
    for (const Step& st : run) {
      kept.PrintFigure(st.row, st.column, ColourByte(1, 7), st.picture, st.done, st.total);
      WriteNow(now, st.row, st.column, ColourByte(1, 7), st.picture, st.done, st.total);
    }
    ExpectSame(kept, now);
    kept.Print("x");  // a write after the figures goes after them
    now.Print("x");
    ExpectSame(kept, now);
  }
}

// A progress loop that also shows a count elsewhere (the index build's
// concepts indexed) writes the count beside the pending figure. Random
// runs of figures, moves, colours and texts, near the figure, over it, at
// the row's end and on the last row, read back at random moments: the
// kept console always reads as the one that writes every figure at once.
TEST(PrintFigure, WritesBetweenFiguresReadBackAsTheImmediateWrites) {
  static const char kWork[] = "###.##";
  static const char kOther[] = "###.##%";
  std::mt19937 random(20261225);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int run = 0; run < 400; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    NoDisplay nothing_shown;
    Console kept(nothing_shown), now(nothing_shown);
    int64_t done = 0;
    const int figure_row = pick(3) == 0 ? 25 : 13, figure_column = pick(4) == 0 ? 70 : 37;
    const char* picture = pick(2) == 0 ? kWork : kOther;
    int64_t total = 1 + pick(3) * 500;
    for (int step = 0; step < 60; ++step) {
      switch (pick(8)) {
        case 0:
        case 1: {
          done += pick(4) == 0 ? -pick(3) : pick(40);
          if (pick(20) == 0) total = 1 + pick(1000);
          kept.PrintFigure(figure_row, figure_column, ColourByte(1, 7), picture, done, total);
          WriteNow(now, figure_row, figure_column, ColourByte(1, 7), picture, done, total);
          break;
        }
        case 2: {
          // Near the figure's row and columns as often as anywhere else.
          int row = pick(2) == 0 ? figure_row : 1 + pick(kRows);
          int column = pick(2) == 0 ? figure_column - 6 + pick(40) : 1 + pick(kColumns);
          kept.Locate(row, column);
          now.Locate(row, column);
          break;
        }
        case 3: {
          int fg = pick(32), bg = pick(8);
          kept.SetColour(fg, bg);
          now.SetColour(fg, bg);
          break;
        }
        case 4:
        case 5:
        case 6: {
          std::string text(static_cast<size_t>(pick(10) == 0 ? 60 + pick(30) : pick(9)), 'a');
          for (char& c : text) c = static_cast<char>('a' + pick(26));
          bool line = pick(4) == 0;
          if (line) {
            kept.PrintLine(text);
            now.PrintLine(text);
          } else {
            kept.Print(text);
            now.Print(text);
          }
          break;
        }
        default:
          ExpectSame(kept, now);
          break;
      }
      if (::testing::Test::HasFailure()) return;
    }
    ExpectSame(kept, now);
  }
}

}  // namespace
}  // namespace suite
