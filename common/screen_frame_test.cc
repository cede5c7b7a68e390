/*
 * Runs the frame routines on a fake machine, whose clock, keyboard, sleeper and shell are set or
 * read by the tests, and then looks at the frame values and single screen cells. Most tests build
 * a new machine for each case, so nothing remembered from an earlier one can carry over. The
 * tables fix the edges: dates just out of range, the year where the century changes, and texts
 * wider than the screen.
 */
#include "common/screen_frame.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "common/null_devices.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(CheckDate, Table) {
  constexpr CheckResult kPassed = CheckResult::kPassed, kFailed = CheckResult::kFailed;
  struct Case { const char* date; CheckResult result; };
  const Case cases[] = {
      {"261222", kPassed}, {"000101", kPassed}, {"990131", kPassed},
      {"260231", kPassed},  // day 31 in any month
      {"261322", kFailed}, {"260022", kFailed}, {"261200", kFailed}, {"261232", kFailed},
      {"26122", kFailed},  {"", kFailed},       {"26-122", kFailed}, {"2612a2", kFailed},
  };
  for (const Case& c : cases) {
    // The check result starts as passed, so a failed one can only come from this call.
    FakeMachine m;
    CheckDate(m.session, c.date);
    EXPECT_EQ(m.session.frame.check_result, c.result) << c.date;
  }
}

TEST(StartUpDate, MonthNamesAndFallback) {
  const char* names[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                         "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
  for (int month = 1; month <= 12; ++month) {
    FakeMachine m;
    char date[16];
    // Month 3 gives 03-09-2026, which must turn into the working date 260309 and the name Mar.
    std::snprintf(date, sizeof date, "%02d-09-2026", month);
    m.clock.set_date(date);
    StartUpDate(m.session);
    EXPECT_EQ(m.session.frame.month, names[month - 1]);
    EXPECT_EQ(m.session.frame.day, "09");
    EXPECT_EQ(m.session.frame.year, "26");
    EXPECT_EQ(m.session.frame.working_date, std::string("26") + (date) [0] + date[1] + "09");
    EXPECT_EQ(m.session.frame.date_source, DateSource::kClock);
  }
  // Month 13, day 32 and month 00 fail the range check; the last text is too short, so its year is
  // cut from padding blanks and fails the digit check.
  for (const char* bad : {"13-01-2026", "12-32-2026", "00-10-2026", "1-1-26"}) {
    FakeMachine m;
    m.clock.set_date(bad);
    StartUpDate(m.session);
    EXPECT_EQ(m.session.frame.working_date, "930101") << bad;
    EXPECT_EQ(m.session.frame.day, "01");
    EXPECT_EQ(m.session.frame.month, "Ene");
    EXPECT_EQ(m.session.frame.year, "93");
    EXPECT_EQ(m.session.frame.date_source, DateSource::kFallback);
    EXPECT_EQ(m.session.frame.header_day + m.session.frame.header_month + m.session.frame.header_year,
              "01Ene93");
  }
}

// Odd room rounds down: 5 characters in 136 leave 131, half of it 65, so column 66. 83 characters
// in 79 leave -4, which gives half -2 and column -1.
TEST(CentreColumn, Table) {
  EXPECT_EQ(CentreColumn("SISTEMA TARVO", 79), 34);
  EXPECT_EQ(CentreColumn("", 79), 40);
  EXPECT_EQ(CentreColumn(std::string(79, 'x'), 79), 1);
  EXPECT_EQ(CentreColumn(std::string(78, 'x'), 79), 1);
  EXPECT_EQ(CentreColumn(std::string(80, 'x'), 79), 0);   // longer texts fall below 1
  EXPECT_EQ(CentreColumn(std::string(81, 'x'), 79), 0);
  EXPECT_EQ(CentreColumn(std::string(83, 'x'), 79), -1);
  EXPECT_EQ(CentreColumn("VENTA", 136), 66);
}

TEST(DrawHeader, YearPrefixAndLayout) {
  struct Case { const char* year; const char* shown; };
  // 79 and 80 stand on either side of the change of century.
  for (Case c : {Case{"79", "2079"}, Case{"80", "1980"}, Case{"26", "2026"}, Case{"93", "1993"}}) {
    FakeMachine m;
    Session& s = m.session;
    s.frame.header_day = "22";
    s.frame.header_month = "Dic";
    s.frame.header_year = c.year;
    s.frame.program_title = "TalSen";
    s.frame.subtitle = "LA FONDA";
    DrawHeader(s);
    DrawHeader(s);  // a second drawing keeps four digits
    EXPECT_EQ(s.frame.header_year, c.shown);
    EXPECT_EQ(s.console.Text(2, 3, 13), std::string("22-Dic-") + c.shown);
    EXPECT_EQ(s.console.Text(2, 34, 46), "SISTEMA TARVO");
    EXPECT_EQ(s.console.Text(3, 3, 8), "TalSen");
    // 8 characters in 79 leave 71, half of it 35, so the subtitle fills columns 36 to 43.
    EXPECT_EQ(s.console.Text(3, 36, 43), "LA FONDA");
    EXPECT_EQ(s.console.At(2, 3).colour, ColourByte(15, 7));
    EXPECT_EQ(s.console.colour(), ColourByte(7, 0));
  }
}

TEST(ShowMessage, LineKeyBoxAndCleanUp) {
  FakeMachine m;
  Session& s = m.session;
  // The key is queued beforehand; ShowMessage waits for one and would have none to return
  // otherwise.
  m.keyboard.TypeText("x");
  ShowMessage(s, "Invalido...                   ");
  EXPECT_EQ(s.frame.last_key, "x");
  EXPECT_EQ(s.frame.message, "Invalido...                   ");
  EXPECT_EQ(m.keyboard.waits(), 1);
  EXPECT_EQ(s.console.Text(23), std::string(80, ' '));
  // Column 33 held the key box in (15, 1), so this also shows that the box is painted over.
  EXPECT_EQ(s.console.At(23, 33).colour, ColourByte(15, 7));  // the line stays light
  EXPECT_EQ(s.console.row(), 23);
  EXPECT_EQ(s.console.column(), 1);
  EXPECT_EQ(s.console.colour(), ColourByte(7, 0));
  EXPECT_EQ(s.console.TakeBells(), 1);
}

TEST(ShowStatus, StaysOnTheLine) {
  FakeMachine m;
  Session& s = m.session;
  ShowStatus(s, "hola");
  // The text begins in column 2, which leaves a blank on each side of it.
  EXPECT_EQ(s.console.Text(23, 1, 6), " hola ");
  EXPECT_EQ(s.console.At(23, 2).colour, ColourByte(16, 15));
  EXPECT_EQ(s.console.colour(), ColourByte(7, 0));
  ShowStatusAndPause(s, Cp437("La impresión terminó, Gracias...           "));
  EXPECT_EQ(s.console.Text(23), std::string(80, ' '));
  // The wiped line keeps the status colour here, while ShowMessage leaves it in (15, 7).
  EXPECT_EQ(s.console.At(23, 2).colour, ColourByte(16, 15));
  EXPECT_GT(m.sleeper.total_ms, 0);
  // The one bell is from ShowStatusAndPause; the plain ShowStatus before it rings none.
  EXPECT_EQ(s.console.TakeBells(), 1);
  ShowHelpLine(s, "F1 ayuda");
  EXPECT_EQ(s.console.Text(23, 2, 9), "F1 ayuda");
  EXPECT_EQ(s.console.At(23, 1).colour, ColourByte(15, 7));
}

// The pause is there to let the text be read: with no display showing the
// screen (a scheduled run, a pipe) it is not waited; the screen ends the same.
TEST(ShowStatusAndPause, WaitsOnlyWhenTheScreenIsShown) {
  FakeMachine m;
  // The copy differs in its display alone and still uses the same sleeper, so the count stays at 0
  // for the unseen session and reaches 1 with the shown one.
  Env unseen = m.env;
  NoDisplay nothing_shown;
  unseen.display = nothing_shown;
  Session s(unseen);
  ShowStatusAndPause(s, "hola");
  EXPECT_EQ(m.sleeper.calls, 0);
  ShowStatusAndPause(m.session, "hola");
  EXPECT_EQ(m.sleeper.calls, 1);
  EXPECT_EQ(s.console.cells(), m.session.console.cells());
}

TEST(SaveScreen, RestoreBringsBackEveryCell) {
  FakeMachine m;
  Session& s = m.session;
  s.console.Locate(10, 10);
  s.console.SetColour(14, 1);
  s.console.Print("antes");
  SaveScreen(s);
  s.console.Locate(10, 10);
  s.console.SetColour(7, 0);
  // Two letters longer than the saved word, so the restore must also bring back the blanks in
  // columns 15 and 16.
  s.console.Print("despues");
  RestoreScreen(s);
  EXPECT_EQ(s.console.Text(10, 10, 16), "antes  ");
  EXPECT_EQ(s.console.At(10, 10).colour, ColourByte(14, 1));
}

TEST(RunStartProgram, RunsTheStartProgram) {
  FakeMachine m;
  RunStartProgram(m.session);
  // Exactly one command line may reach the shell.
  ASSERT_EQ(m.shell.lines.size(), 1u);
  EXPECT_EQ(m.shell.lines[0], "\\KALALM2\\KALPRE");
}

}  // namespace
}  // namespace suite
