#include "common/printer.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "tests/support/fakes.h"
#include "tests/support/paper.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(PrinterTabs, Table) {
  struct Case { const char* before; int tab; const char* paper; };
  const Case cases[] = {
      {"", 5, "    X"},          // from column 1 to column 5: four blanks
      {"abc", 4, "abcX"},        // already at the column: nothing
      {"abcd", 3, "abcd\r\n  X"},  // passed: a line end and n - 1 blanks
      {"", 0, "X"},
  };
  for (const Case& c : cases) {
    FakeMachine m;
    PrintText(m.session, c.before);
    PrintTab(m.session, c.tab);
    PrintText(m.session, "X");
    FlushPrinter(m.session);
    EXPECT_EQ(m.printer.paper(), c.paper) << c.before << " tab " << c.tab;
  }
}

TEST(PrinterTabs, ModeBytesBelow32DoNotCountButTheBangDoes) {
  FakeMachine m;
  PrintMode(m.session, 4);   // Esc ! 4: only "!" advances the count
  PrintTab(m.session, 5);
  PrintText(m.session, "X");
  PrintLineEnd(m.session);
  PrintMode(m.session, 41);  // mode 41 is a printable byte: it counts too
  PrintTab(m.session, 5);
  PrintText(m.session, "Y");
  FlushPrinter(m.session);
  EXPECT_EQ(m.printer.paper(), "\x1b!\x04   X\r\n\x1b!)  Y");
  // On paper the text stands left of its tab by the counted mode bytes.
  auto pages = testing::ReadPaper(m.printer.paper());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][0], "   X");
  EXPECT_EQ(pages[0][1], "  Y");
}

TEST(PrinterWidth, LinesWrapOnlyPastTheWidth) {
  FakeMachine m;
  SetPrinterWidth(m.session, 150);
  PrintText(m.session, std::string(150, 'a'));
  PrintText(m.session, "b");
  FlushPrinter(m.session);
  EXPECT_EQ(m.printer.paper(), std::string(150, 'a') + "\r\nb");
}

TEST(PrinterFailures, EveryByteReachesThePaperOnceAfterTwoFailures) {
  FakeMachine m;
  m.keyboard.TypeText("12");
  PrintText(m.session, "HOLA MUNDO");
  m.printer.FailNext(2, kOutOfPaper, 3);  // each failed write lets 3 bytes through
  FlushPrinter(m.session);
  EXPECT_EQ(m.printer.paper(), "HOLA MUNDO");
  EXPECT_EQ(m.printer.attempts(), 3);
  EXPECT_EQ(m.keyboard.waits(), 2);  // the message waited for a key each time
  EXPECT_EQ(m.session.console.TakeBells(), 2);
  EXPECT_EQ(m.session.frame.message, "Verifique el impresor...      ");
}

TEST(PrinterFailures, AFaultyPrinterWithNoKeyboardLeftEndsTheProgram) {
  FakeMachine m;
  PrintText(m.session, "x");
  m.printer.FailNext(1000, kDeviceFault);
  EXPECT_THROW(FlushPrinter(m.session), ProgramEnd);
  EXPECT_NE(m.session.console.Text(23).find("Error en los datos  25"), std::string::npos);
}

}  // namespace
}  // namespace suite
