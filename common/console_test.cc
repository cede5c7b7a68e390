#include "common/console.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace suite
