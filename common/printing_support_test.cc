#include "common/printing_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "tests/support/expected_screen.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(CheckPrintStop, OnlyAnUpperCasePPauses) {
  struct Case { std::vector<std::string> keys; StopResult result; const char* row23; };
  const Case cases[] = {
      {{}, StopResult::kNoPause, ""},
      {{"p"}, StopResult::kNoPause, ""},    // lower case: no pause, key lost
      {{"x"}, StopResult::kNoPause, ""},
      {{"P", "C"}, StopResult::kCancelled, ""},  // cancel; the status was shown and cleared
      {{"P", "c"}, StopResult::kCancelled, ""},
      {{"P", "\r"}, StopResult::kWentOn, "Está imprimiendo, Favor de esperar...  P=parar "},
      {{"P", "z"}, StopResult::kWentOn, "Está imprimiendo, Favor de esperar...  P=parar "},
  };
  for (const Case& c : cases) {
    FakeMachine m;
    m.keyboard.Type(c.keys);
    CheckPrintStop(m.session);
    EXPECT_EQ(m.session.frame.stop_result, c.result);
    EXPECT_TRUE(m.keyboard.Ended());  // every key typed was taken
    std::string expected = Cp437(c.row23);
    EXPECT_EQ(m.session.console.Text(23, 2, 1 + static_cast<int>(std::max<size_t>(expected.size(), 1))),
              expected.empty() ? " " : expected);
  }
}

TEST(CheckPrintStop, ThePausePromptWaitsInTheKeyBox) {
  FakeMachine m;
  m.keyboard.Watch(&m.session.console);
  m.keyboard.Type({"P"});  // the input ends at the prompt: it goes on
  CheckPrintStop(m.session);
  EXPECT_EQ(m.keyboard.waits(), 1);
  EXPECT_EQ(m.session.frame.stop_result, StopResult::kWentOn);
  ASSERT_EQ(m.keyboard.shots().size(), 1u);
  testing::ExpectedScreen prompt;
  prompt.Put(23, 1, std::string(80, ' '), 16, 15);
  prompt.Put(23, 2, "<CR> para continuar    <C > para cancelar ", 16, 15);
  prompt.Cursor(23, 44, CursorShape::kThin);  // the console's cursor, where the key is typed
  EXPECT_EQ(prompt.Differences(m.keyboard.shots()[0]), "");
}

TEST(ProgressBox, DrawPercentAndClear) {
  FakeMachine m;
  Session& s = m.session;
  DrawProgressBox(s);
  EXPECT_EQ(Cp437ToUtf8(s.console.Text(17, 53, 78)), "┌────────────────────────┐");
  EXPECT_EQ(Cp437ToUtf8(s.console.Text(19, 53, 78)), "│ Imprimiendo... 999.99% │");
  EXPECT_EQ(Cp437ToUtf8(s.console.Text(21, 53, 78)), "└────────────────────────┘");
  EXPECT_EQ(s.console.At(17, 53).colour, ColourByte(15, 7));  // light upper and left edge
  EXPECT_EQ(s.console.At(21, 53).colour, ColourByte(15, 7));
  EXPECT_EQ(s.console.At(21, 54).colour, ColourByte(0, 7));   // dark lower and right edge
  EXPECT_EQ(s.console.At(18, 78).colour, ColourByte(0, 7));
  EXPECT_EQ(s.console.At(17, 78).colour, ColourByte(15, 7));
  EXPECT_EQ(s.console.colour(), ColourByte(0, 7));
  SetProgressPosition(s);
  ShowProgressPercent(s, 1, 8);
  EXPECT_EQ(s.console.Text(19, 70, 76), " 12.50%");
  SetProgressPosition(s);
  ShowProgressPercent(s, 0, 0);  // a total of 0 counts as 1
  EXPECT_EQ(s.console.Text(19, 70, 76), "  0.00%");
  EXPECT_EQ(m.display.urgent_updates, 0);  // progress never forces an update
  EXPECT_EQ(m.display.other_updates, 2);
  ClearProgressBox(s);
  for (int row = 17; row <= 21; ++row) EXPECT_EQ(s.console.Text(row, 53, 78), std::string(26, ' '));
  EXPECT_EQ(s.console.At(19, 60).colour, ColourByte(15, 7));
}

// Records the progress figure's text at every update of the screen.
class FigureWatch : public Display {
 public:
  void Update(Console& console, bool) override { texts.push_back(console.Text(19, 70, 76)); }
  std::vector<std::string> texts;
};

// A walk's progress shown where its text changes gives the screen the same
// figures in the same order as the progress shown at every record, each
// once, and leaves the same cells: totals below, at and above the 10,000
// records where the hundredths change at every record, and walks started
// again over the same total.
TEST(WalkProgress, ShowsEveryFigureOfTheRecordByRecordProgressOnce) {
  for (int64_t total : {int64_t{1}, int64_t{3}, int64_t{7}, int64_t{9999}, int64_t{10000}, int64_t{10001},
                        int64_t{20000}, int64_t{50000}, int64_t{123457}}) {
    FakeMachine every, changes;
    FigureWatch every_watch, changes_watch;
    every.session.console = Console(every_watch);
    changes.session.console = Console(changes_watch);
    std::vector<size_t> walk_starts;  // where each walk's updates start
    for (int walk = 0; walk < 2; ++walk) {
      walk_starts.push_back(every_watch.texts.size());
      WalkProgress progress(total);
      for (int64_t n = 1; n <= total; ++n) {
        ShowProgressPercent(every.session, n, total);
        progress.Show(changes.session, n);
        ASSERT_GE(progress.last_alike(), n) << n << " of " << total;
      }
    }
    // Each walk starts with its first figure, then each that differs.
    std::vector<std::string> shown;
    for (size_t i = 0; i < every_watch.texts.size(); ++i) {
      bool starts = std::find(walk_starts.begin(), walk_starts.end(), i) != walk_starts.end();
      if (starts || shown.back() != every_watch.texts[i]) shown.push_back(every_watch.texts[i]);
    }
    EXPECT_EQ(changes_watch.texts, shown) << total;
    EXPECT_TRUE(every.session.console.cells() == changes.session.console.cells()) << total;
  }
}

}  // namespace
}  // namespace suite
