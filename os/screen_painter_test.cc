/*
 * Pins down, byte for byte, the escape sequences that carry an 80 by 25 console to a terminal.
 * Environment strings become a TerminalKind, which fixes the colour and cursor sequences a
 * ScreenPainter may use; a test then changes a Console, calls Paint and compares the returned
 * string, so no real terminal is involved. The painter remembers what it has sent, so the order of
 * Paint calls within a test matters: a first or restarted paint sends the whole screen, a later
 * one the differences.
 */
#include "os/screen_painter.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "common/null_devices.h"

namespace suite {
namespace {

// The expected strings of the painter tests rest on these settings: kSixteen gives colour codes
// such as 37;40, and kVt gives shape sequences ending in " q".
const TerminalKind kXterm = {true, ColourDepth::kSixteen, CursorControl::kVt};

std::string Row(int row) { return "\x1b[" + std::to_string(row) + ";1H"; }

// The terminal's cursor ends up at the console's cursor after every paint.
bool EndsAtCursor(const std::string& out, const Console& console) {
  // A cursor at row 2, column 6 must appear as ESC[0m ESC[2;6H, with the colour reset directly
  // before the move.
  std::string at = "\x1b[0m\x1b[" + std::to_string(console.row()) + ";" +
                   std::to_string(console.column()) + "H";
  return out.find(at) != std::string::npos;
}

TEST(DetectTerminalKind, FromTermAndColorterm) {
  // A null pointer is an unset variable. The terminal name has the first say: "dumb" and "vt100"
  // stay monochrome even beside "truecolor". For a colour terminal, "truecolor" or "24bit" raises
  // the depth, while "yes" or an empty text leaves what the name gave.
  struct Case {
    const char* term;
    const char* colorterm;
    bool addressable;
    ColourDepth colours;
    CursorControl cursor;
  } cases[] = {
      {nullptr, nullptr, false, ColourDepth::kMonochrome, CursorControl::kNone},
      {"dumb", "truecolor", false, ColourDepth::kMonochrome, CursorControl::kNone},
      {"teletype-9", nullptr, false, ColourDepth::kMonochrome, CursorControl::kNone},
      {"xterm", nullptr, true, ColourDepth::kSixteen, CursorControl::kVt},
      {"xterm", "24bit", true, ColourDepth::kTrueColour, CursorControl::kVt},
      {"xterm-256color", nullptr, true, ColourDepth::k256, CursorControl::kVt},
      {"xterm-256color", "truecolor", true, ColourDepth::kTrueColour, CursorControl::kVt},
      {"tmux-256color", "", true, ColourDepth::k256, CursorControl::kVt},
      {"vte-256color", nullptr, true, ColourDepth::k256, CursorControl::kVt},
      {"xterm-direct", nullptr, true, ColourDepth::kTrueColour, CursorControl::kVt},
      {"screen", "yes", true, ColourDepth::kSixteen, CursorControl::kVt},
      {"linux", nullptr, true, ColourDepth::kSixteen, CursorControl::kLinuxConsole},
      {"linux-16color", nullptr, true, ColourDepth::kSixteen, CursorControl::kLinuxConsole},
      {"vt100", "truecolor", true, ColourDepth::kMonochrome, CursorControl::kNone},
  };
  for (const Case& c : cases) {
    TerminalKind kind = DetectTerminalKind(c.term, c.colorterm);
    // A std::string cannot be built from a null pointer, so unset values are replaced before the
    // label is put together.
    std::string what = std::string(c.term ? c.term : "(unset)") + " " + (c.colorterm ? c.colorterm : "");
    EXPECT_EQ(kind.addressable, c.addressable) << what;
    EXPECT_EQ(kind.colours, c.colours) << what;
    EXPECT_EQ(kind.cursor, c.cursor) << what;
  }
}

TEST(SgrForColour, EachDepth) {
  struct Case {
    // Console numbers count blue as 1 and red as 4, ANSI the other way round, so background 1
    // becomes 44. Foregrounds 8 to 15 are the bright ones (15 gives 97), and 16 adds blinking to
    // colour 0. Background 15 comes out the same as 7.
    int fg, bg;
    ColourDepth depth;
    // Each sequence opens with 0, so no attribute of the previous cell survives. A cube index is
    // 16 + 36r + 6g + b with levels 0 to 5: brown (170, 85, 0) has levels 3, 1, 0 and gives 16 +
    // 108 + 6 = 130.
    const char* sgr;
  } cases[] = {
      {7, 0, ColourDepth::kSixteen, "\x1b[0;37;40m"},
      {15, 1, ColourDepth::kSixteen, "\x1b[0;97;44m"},  // blue is ANSI 4
      {4, 3, ColourDepth::kSixteen, "\x1b[0;31;46m"},   // red 1, cyan 6
      {6, 7, ColourDepth::kSixteen, "\x1b[0;33;47m"},   // brown 3
      {16, 15, ColourDepth::kSixteen, "\x1b[0;30;47;5m"},  // blinking black on white
      // Light grey is the VGA screen's 170, not the terminal's "white".
      {15, 7, ColourDepth::kTrueColour, "\x1b[0;38;2;255;255;255;48;2;170;170;170m"},
      {6, 1, ColourDepth::kTrueColour, "\x1b[0;38;2;170;85;0;48;2;0;0;170m"},
      {16, 15, ColourDepth::kTrueColour, "\x1b[0;38;2;0;0;0;48;2;170;170;170;5m"},
      // Nearest of the cube: 170 is level 175, 85 is 95.
      {7, 0, ColourDepth::k256, "\x1b[0;38;5;145;48;5;16m"},
      {6, 1, ColourDepth::k256, "\x1b[0;38;5;130;48;5;19m"},
      {9, 7, ColourDepth::k256, "\x1b[0;38;5;63;48;5;145m"},
      {7, 0, ColourDepth::kMonochrome, "\x1b[0m"},
      {15, 7, ColourDepth::kMonochrome, "\x1b[0;1;7m"},
      {16, 15, ColourDepth::kMonochrome, "\x1b[0;7;5m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SgrForColour(ColourByte(c.fg, c.bg), c.depth), c.sgr) << c.fg << " on " << c.bg;
}

TEST(ScreenPainter, FirstPaintMovesTheOldLinesUpAndSendsEveryCell) {
  NoDisplay nothing_shown;
  Console console(nothing_shown);
  ScreenPainter painter(kXterm);
  painter.SetWindowSize(40, 120);
  // A line end on the bottom row scrolls the window by one, so 40 of them push all 40 old rows up.
  // The check below uses rfind from position 0, which matches at the very start or not at all.
  std::string first = painter.Paint(console);
  // Forty line ends from the bottom row of the 40-row window, then every
  // blank cell of all 25 rows.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[40;1H" + std::string(40, '\n'), 0), 0u) << first;
  // The colour is sent once, with the first row; the following rows have the same colour and so
  // consist of a move and 80 blanks.
  EXPECT_NE(first.find(Row(1) + "\x1b[0;37;40m" + std::string(kColumns, ' ')), std::string::npos);
  for (int row = 2; row <= kRows; ++row)
    EXPECT_NE(first.find(Row(row) + std::string(kColumns, ' ')), std::string::npos) << row;
  EXPECT_EQ(first.find("\x1b[2J"), std::string::npos);  // nothing is cleared away
  EXPECT_TRUE(EndsAtCursor(first, console));
  EXPECT_NE(first.find("\x1b[5 q\x1b[?25h"), std::string::npos);  // the insert cursor
}

TEST(ScreenPainter, SendsOnlyWhatChangedUntilAskedToStartAfresh) {
  NoDisplay nothing_shown;
  Console console(nothing_shown);
  ScreenPainter painter(kXterm);
  // This paint sets the baseline that the differences below are measured against.
  painter.Paint(console);
  console.Locate(2, 3);
  console.SetColour(15, 7);
  console.Print(Cp437("Año"));
  std::string second = painter.Paint(console);
  // Three cells from column 3 leave the cursor at column 6, although the ñ takes two bytes in the
  // UTF-8 output.
  EXPECT_EQ(second.find("\x1b[2;3H\x1b[0;97;47mAño\x1b[0m\x1b[2;6H"), 0u) << second;
  EXPECT_EQ(painter.Paint(console), "");  // nothing changed, nothing sent
  console.Locate(5, 1);
  EXPECT_EQ(painter.Paint(console), "\x1b[0m\x1b[5;1H");  // only the cursor moved
  console.Bell();
  EXPECT_NE(painter.Paint(console).find('\a'), std::string::npos);

  // A restored screen is painted whole over what is there.
  console.set_cells(console.cells());
  // The cells are equal to those already sent, yet setting them forces a whole paint. It starts
  // directly at row 1, with no line ends to scroll the window first.
  std::string whole = painter.Paint(console);
  EXPECT_EQ(whole.rfind("\x1b[1;1H\x1b[0;37;40m ", 0), 0u);
  EXPECT_NE(whole.find("Año"), std::string::npos);

  // After a child program or a stop: the terminal's lines go up into its
  // history (25 of them when it does not tell its size), every cell and the
  // cursor shape are sent again.
  console.SetCursorShape(CursorShape::kBlock);
  // The block shape goes out here, so its return in the next paint can only come from StartAfresh.
  painter.Paint(console);
  painter.StartAfresh();
  EXPECT_TRUE(painter.RepaintPending());
  std::string afresh = painter.Paint(console);
  EXPECT_EQ(afresh.rfind("\x1b[0m\x1b[25;1H" + std::string(25, '\n'), 0), 0u);
  EXPECT_NE(afresh.find("Año"), std::string::npos);
  EXPECT_NE(afresh.find("\x1b[1 q"), std::string::npos);
  EXPECT_FALSE(painter.RepaintPending());
}

TEST(ScreenPainter, AWindowTooSmallGetsTheNoticeUntilItIsLargeEnough) {
  NoDisplay nothing_shown;
  Console console(nothing_shown);
  console.Print("SISTEMA");
  ScreenPainter painter(kXterm);
  painter.SetWindowSize(20, 70);
  std::string small = painter.Paint(console);
  EXPECT_NE(small.find("\x1b[H\x1b[2JSe necesita una ventana de 80 x 25; esta es de 70 x 20"),
            std::string::npos) << small;
  EXPECT_EQ(small.find("SISTEMA"), std::string::npos);
  EXPECT_FALSE(painter.ShowsScreen());  // a pause to read the screen is not waited
  console.Print(" TARVO");
  // The new text stays in the console and is shown once the window is large enough.
  EXPECT_EQ(painter.Paint(console), "");  // the run goes on; the notice is not repeated
  painter.SetWindowSize(20, 90);          // wider but still too low
  EXPECT_NE(painter.Paint(console).find("esta es de 90 x 20"), std::string::npos);
  painter.SetWindowSize(25, 80);
  std::string large = painter.Paint(console);
  // The notice is cleared away rather than scrolled up, and since clearing empties the window, all
  // the rows have to be sent again.
  EXPECT_EQ(large.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H", 0), 0u) << large;
  EXPECT_NE(large.find("SISTEMA TARVO"), std::string::npos);
  EXPECT_TRUE(painter.ShowsScreen());
  EXPECT_NE(large.find(Row(25) + std::string(kColumns, ' ')), std::string::npos);
  painter.SetWindowSize(40, 120);  // larger still: the screen stays at the top left
  EXPECT_NE(painter.Paint(console).find("SISTEMA TARVO"), std::string::npos);
}

TEST(ScreenPainter, CursorShapesForEachTerminal) {
  struct Case {
    CursorControl control;
    CursorShape shape;
    const char* sent;
  } cases[] = {
      {CursorControl::kVt, CursorShape::kBlock, "\x1b[1 q\x1b[?25h"},
      {CursorControl::kVt, CursorShape::kThin, "\x1b[5 q\x1b[?25h"},
      {CursorControl::kVt, CursorShape::kHidden, "\x1b[?25l"},
      {CursorControl::kLinuxConsole, CursorShape::kBlock, "\x1b[?6c\x1b[?25h"},
      {CursorControl::kLinuxConsole, CursorShape::kThin, "\x1b[?2c\x1b[?25h"},
  };
  for (const Case& c : cases) {
    NoDisplay nothing_shown;
    Console console(nothing_shown);
    // The console starts with a shape other than the one under test, and the first paint uses that
    // up; an unchanged shape would not be sent by the second.
    console.SetCursorShape(c.shape == CursorShape::kThin ? CursorShape::kBlock : CursorShape::kThin);
    ScreenPainter painter({true, ColourDepth::kSixteen, c.control});
    painter.Paint(console);
    console.SetCursorShape(c.shape);
    std::string out = painter.Paint(console);
    EXPECT_NE(out.find(c.sent), std::string::npos) << out;
  }
  // A terminal without cursor control never sees a shape sequence.
  NoDisplay nothing_shown;
  Console console(nothing_shown);
  ScreenPainter painter({true, ColourDepth::kSixteen, CursorControl::kNone});
  std::string out = painter.Paint(console);
  console.SetCursorShape(CursorShape::kBlock);
  // Both paints are collected, so neither the initial shape nor a later change may slip out.
  out += painter.Paint(console);
  EXPECT_EQ(out.find(" q"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[?"), std::string::npos);
}

TEST(ScreenPainter, ADumbTerminalGetsNothing) {
  NoDisplay nothing_shown;
  Console console(nothing_shown);
  console.Print("SISTEMA");
  console.Bell();
  ScreenPainter painter(DetectTerminalKind("dumb", nullptr));
  EXPECT_EQ(painter.Paint(console), "");
  // TerminalDisplay relies on painted() staying false here: it then sends no leave sequence for a
  // screen that was never drawn.
  EXPECT_FALSE(painter.painted());
  EXPECT_EQ(LeaveSequence(DetectTerminalKind("dumb", nullptr)), "");
}

TEST(LeaveSequence, PutsTheCursorBelowTheScreen) {
  // Colours, shape and visibility are put back before the cursor moves to row 25 and the line end
  // takes it below the screen. TerminalDisplay copies this text into a 64-byte buffer for its
  // signal handlers; both forms here take 24 bytes.
  EXPECT_EQ(LeaveSequence(kXterm), "\x1b[0m\x1b[0 q\x1b[?25h\x1b[25;1H\r\n");
  EXPECT_EQ(LeaveSequence(DetectTerminalKind("linux", nullptr)),
            "\x1b[0m\x1b[?0c\x1b[?25h\x1b[25;1H\r\n");
}

}  // namespace
}  // namespace suite
