/*
 * Compares the exact bytes made for the terminal, and the keys decoded from a pipe, so that no
 * real terminal is needed. A painter remembers what it last sent, so what a Paint returns depends
 * on the calls before it and their order matters. The keyboard test holds both ends of its pipe
 * and closes the writing end to bring about the end of input.
 */
#include "common/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "common/cp437.h"
#include "common/keys.h"

namespace suite {
namespace {

TEST(SgrForColour, DosColoursInAnsiOrder) {
  EXPECT_EQ(SgrForColour(ColourByte(7, 0)), "\x1b[0;37;40m");
  EXPECT_EQ(SgrForColour(ColourByte(15, 1)), "\x1b[0;97;44m");   // blue is ANSI 4
  EXPECT_EQ(SgrForColour(ColourByte(4, 3)), "\x1b[0;31;46m");    // red 1, cyan 6
  EXPECT_EQ(SgrForColour(ColourByte(6, 7)), "\x1b[0;33;47m");    // brown 3
  // Foreground 16 is colour 0 with blink, hence 30 and the closing 5; background 15 gives 47, as 7
  // does above.
  EXPECT_EQ(SgrForColour(ColourByte(16, 15)), "\x1b[0;30;47;5m");  // blinking black on white
}

TEST(ScreenPainter, SendsOnlyWhatChangedAndRepaintsAfterARestore) {
  Console console;
  ScreenPainter painter;
  std::string first = painter.Paint(console, false);
  EXPECT_EQ(first.find("\x1b[0;"), std::string::npos);  // no cell drawn over the old screen
  console.Locate(2, 3);
  console.SetColour(15, 7);
  console.Print(Cp437("Año"));
  std::string second = painter.Paint(console, false);
  EXPECT_NE(second.find("\x1b[2;3H\x1b[0;97;47mAño"), std::string::npos) << second;
  EXPECT_EQ(painter.Paint(console, false).find("Año"), std::string::npos);  // no change, no text
  console.Bell();
  EXPECT_NE(painter.Paint(console, false).find('\a'), std::string::npos);
  ScreenCells cells = console.cells();
  // The same cells put back still count as a replaced grid, so even the blank corner is sent
  // again.
  console.set_cells(cells);
  std::string whole = painter.Paint(console, false);
  EXPECT_NE(whole.find("\x1b[1;1H\x1b[0;37;40m "), std::string::npos);
  EXPECT_NE(whole.find("Año"), std::string::npos);
}

TEST(ScreenPainter, CursorShapes) {
  Console console;
  ScreenPainter painter;
  painter.Paint(console, false);
  console.SetCursorShape(CursorShape::kBlock);
  EXPECT_NE(painter.Paint(console, false).find("\x1b[1 q"), std::string::npos);
  // The painter starts out thin, so thin is asked for after the block, when it is a change.
  console.SetCursorShape(CursorShape::kThin);
  EXPECT_NE(painter.Paint(console, false).find("\x1b[5 q"), std::string::npos);
  console.SetCursorShape(CursorShape::kHidden);
  EXPECT_NE(painter.Paint(console, false).find("\x1b[?25l"), std::string::npos);
}

TEST(TerminalKeyboard, ReadsSequencesALoneEscAndTheEndOfInputFromAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  TerminalKeyboard keyboard(fds[0]);
  EXPECT_EQ(keyboard.Poll(), "");  // nothing typed: no wait
  const std::string typed = "a\x1b[A\x1b";
  ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(keyboard.Wait(), "a");
  EXPECT_EQ(keyboard.Wait(), ExtendedKey(kUp));
  auto start = std::chrono::steady_clock::now();
  // The writing end is still open, so only time tells this ESC from the start of a sequence.
  EXPECT_EQ(keyboard.Wait(), "\x1b");  // alone: after the short wait for more
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(keyboard.Ended());
  ::close(fds[1]);
  EXPECT_EQ(keyboard.Wait(), "");  // the input has ended: no hang
  EXPECT_TRUE(keyboard.Ended());
  EXPECT_EQ(keyboard.Poll(), "");
  ::close(fds[0]);
}

}  // namespace
}  // namespace suite
