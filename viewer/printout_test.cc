#include <gtest/gtest.h>

#include <string>

#include "viewer/line_printer.h"
#include "viewer/printer_kind.h"
#include "viewer/receipt_printer.h"
#include "viewer/text_form.h"

using namespace std::string_literals;

namespace talview {
namespace {

const Sheet kLetter;

Printout Line(const std::string& bytes) { return ReadLinePrinter(bytes, kLetter); }

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "x\r\n";
  return s;
}

// Width in points of the characters of one mode, and where the next part
// starts: pica, elite and condensed fill an inch with 10, 12 and 120/7
// characters; double width doubles any of them.
TEST(LinePrinterTest, EachModeAdvancesByItsPitch) {
  struct Case {
    int mode;
    double advance;
  } cases[] = {
      {0, 7.2}, {1, 6.0}, {4, 4.2}, {5, 3.6}, {8, 7.2}, {20, 4.2}, {32, 14.4}, {36, 8.4}, {41, 12.0}, {64, 7.2}, {128, 7.2},
  };
  for (const Case& c : cases) {
    Printout p = Line(std::string("AB\x1b!") + static_cast<char>(c.mode) + "CD\x1b!\x00"s "E\r\n");
    ASSERT_EQ(p.pages.size(), 1u);
    const auto& ch = p.pages[0].chars;
    ASSERT_EQ(ch.size(), 5u);
    EXPECT_DOUBLE_EQ(ch[3].x - ch[2].x, c.advance) << "mode " << c.mode;
    EXPECT_DOUBLE_EQ(ch[2].x, ch[0].x + 2 * 7.2) << "mode " << c.mode;
    EXPECT_DOUBLE_EQ(ch[4].x - ch[3].x, c.advance) << "mode " << c.mode;
    EXPECT_EQ(ch[2].mode.emphasized, (c.mode & 8) != 0);
    EXPECT_EQ(ch[2].mode.double_strike, (c.mode & 16) != 0);
    EXPECT_EQ(ch[2].mode.italic, (c.mode & 64) != 0);
    EXPECT_EQ(ch[2].mode.underline, (c.mode & 128) != 0);
    EXPECT_EQ(ch[4].column, 4);
  }
}

TEST(LinePrinterTest, SingleModeCommandsAndControlCodes) {
  // SI condensed, DC2 back; SO double width to the end of the line;
  // ESC "E"/"F" emphasis; ESC "-" 1 underline; ESC "@" resets all.
  Printout p = Line("\x0f" "a\x12" "b\x0e" "c\r\nd\x1b" "E" "e\x1b" "F\x1b-\x01" "f\x1b@g\r\n");
  const auto& ch = p.pages[0].chars;
  ASSERT_EQ(ch.size(), 7u);
  EXPECT_DOUBLE_EQ(ch[0].mode.advance, 4.2);
  EXPECT_DOUBLE_EQ(ch[1].mode.advance, 7.2);
  EXPECT_DOUBLE_EQ(ch[2].mode.advance, 14.4);
  EXPECT_DOUBLE_EQ(ch[3].mode.advance, 7.2);  // SO ended with its line
  EXPECT_TRUE(ch[4].mode.emphasized);
  EXPECT_TRUE(ch[5].mode.underline && !ch[5].mode.emphasized);
  EXPECT_FALSE(ch[6].mode.underline);
}

TEST(LinePrinterTest, CommandsAndTheirParametersPrintNothing) {
  // Each before "OK": parameter bytes that are letters, digits or line
  // ends must not reach the paper.
  const std::string commands[] = {
      "\x1bK\x05\x00" "AB\nCD"s,               // bit image with a count
      "\x1b*\x21\x02\x00" "ABCDEF"s,           // 24-dot bit image: three bytes a column
      "\x1b(U\x01\x00\x0a"s,                  // extended command with a counted body
      "\x1bxZ\x1b-1\x1bW0\x1b" "3\n\x1bJ\r"s,  // one parameter each
      "\x1b$\x10\x20\x1b" "e0A"s,              // two parameters each
      "\x1b" "D\x08\x10\x18\x00"s,            // tab stops up to a NUL
      "\x1b~\x00\x07\x11"s,                    // an unknown command, NUL, BEL, DC1
  };
  for (const std::string& command : commands)
    EXPECT_EQ(TextForm(Line(command + "OK\r\n")), "---------------- page 1 (1 lines)\nOK\n") << command;
  // A command cut short by the end of the file prints nothing either.
  EXPECT_EQ(TextForm(Line("OK\r\n\x1bK\x05")), "---------------- page 1 (1 lines)\nOK\n");
}

TEST(LinePrinterTest, PagesBreakAtFormFeedsAndAfterSixtySixLines) {
  struct Case {
    std::string bytes;
    std::vector<int> lines;  // lines of each page
  } cases[] = {
      {Lines(66), {66}},                            // the last feed makes no blank page
      {Lines(67), {66, 1}},
      {Lines(66) + "\f", {66}},                     // a form feed at the top of a fresh form
      {Lines(3) + "\f\r\n" + Lines(2), {3, 3}},     // the line end after the form feed is line 1
      {Lines(2) + "\f\f" + Lines(1), {2, 0, 1}},    // two form feeds leave a blank sheet
      {"x\r\n\r\n\r\n", {3}},                      // trailing feeds on a printed page stay on it
      {Lines(1) + "\f\r\n\r\n", {1}},                // paper fed past the last line is no page
      {"abc", {1}},                                 // a last line without its line end
  };
  for (const Case& c : cases) {
    Printout p = Line(c.bytes);
    std::vector<int> lines;
    for (const Page& page : p.pages) {
      lines.push_back(page.lines);
      EXPECT_DOUBLE_EQ(page.height, 792);
    }
    EXPECT_EQ(lines, c.lines) << c.bytes.size() << " bytes";
  }
  Printout p = Line(Lines(67));
  EXPECT_DOUBLE_EQ(p.pages[1].chars[0].baseline, p.pages[0].chars[0].baseline);
  EXPECT_DOUBLE_EQ(p.pages[0].chars[65].baseline - p.pages[0].chars[0].baseline, 65 * 12.0);
}

TEST(LinePrinterTest, CarriageReturnOverprintsAndTabsStopEveryEight) {
  Printout p = Line("abc\rX\tY\bZ\r\n");
  EXPECT_EQ(TextForm(p), "---------------- page 1 (1 lines)\nXbc     Z\n");
  EXPECT_DOUBLE_EQ(p.pages[0].chars[3].x, p.pages[0].chars[0].x);
}

TEST(ReceiptPrinterTest, ModesOfTheReceipts) {
  Printout p = ReadReceiptPrinter("a\x1b!\x72" "b\x1b!\x0e" "c\x1b!\x00"s "d\r\n", false);
  const auto& ch = p.pages[0].chars;
  ASSERT_EQ(ch.size(), 4u);
  EXPECT_DOUBLE_EQ(ch[0].mode.advance, 4.8);
  EXPECT_DOUBLE_EQ(ch[1].mode.advance, 9.6);
  EXPECT_DOUBLE_EQ(ch[1].mode.line_height, 24);
  EXPECT_TRUE(ch[2].mode.emphasized);
  EXPECT_DOUBLE_EQ(ch[2].mode.advance, 4.8);
  EXPECT_FALSE(ch[3].mode.emphasized);
  // The double-height character makes its line twice as tall; all stand on
  // one baseline.
  EXPECT_DOUBLE_EQ(ch[0].baseline, ch[1].baseline);
  EXPECT_DOUBLE_EQ(ch[0].baseline, 18);
}

TEST(ReceiptPrinterTest, EachCutEndsAReceipt) {
  std::string receipt = "one\r\n\r\n\x1bi \r\n";
  Printout p = ReadReceiptPrinter(receipt + "two\r\n\x1bi \r\n", false);
  ASSERT_EQ(p.pages.size(), 2u);  // the blank after the last cut is no receipt
  EXPECT_DOUBLE_EQ(p.pages[0].width, 216);
  EXPECT_DOUBLE_EQ(p.pages[0].cuts.at(0).y, 24);
  EXPECT_DOUBLE_EQ(p.pages[0].height, 30);
  EXPECT_EQ(TextForm(p),
            "---------------- page 1 (2 lines)\none\n\n- - - - - - - - - - cut - - - - - - - - - -\n"
            "---------------- page 2 (2 lines)\n \ntwo\n- - - - - - - - - - cut - - - - - - - - - -\n");

  Printout roll = ReadReceiptPrinter(receipt + "two\r\n\x1bi \r\n", true);
  ASSERT_EQ(roll.pages.size(), 1u);
  ASSERT_EQ(roll.pages[0].cuts.size(), 2u);
  EXPECT_DOUBLE_EQ(roll.pages[0].cuts[1].y, 48);
  EXPECT_EQ(roll.pages[0].cuts[1].after_line, 4);
}

TEST(PrinterKindTest, ToldFromTheCutAndTheReceiptModes) {
  EXPECT_EQ(DetectPrinter("\x1b!\x04" "abc\r\n\f"), PrinterKind::kLine);
  EXPECT_EQ(DetectPrinter("\x1b!\x08 \r\n\x1b!)title\r\n"), PrinterKind::kLine);
  EXPECT_EQ(DetectPrinter("abc\r\n\x1bi \r\n"), PrinterKind::kReceipt);
  EXPECT_EQ(DetectPrinter("\x1b!r VENTA\r\n"), PrinterKind::kReceipt);
  EXPECT_EQ(DetectPrinter("\x1d" "V\x00"), PrinterKind::kReceipt);
  EXPECT_EQ(DetectPrinter(""), PrinterKind::kLine);
}

TEST(TextFormTest, CodePage437ShownAsUtf8) {
  EXPECT_EQ(TextForm(Line("\xcd\xd1\xb3 Est\xa0 \xa5\r\n")), "---------------- page 1 (1 lines)\n═╤│ Está Ñ\n");
}

}  // namespace
}  // namespace talview
