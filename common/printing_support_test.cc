#include "common/printing_support.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace suite
