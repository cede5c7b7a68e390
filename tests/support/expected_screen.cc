/*
 * Builds an expected screen in a ScreenShot and reports how a captured one departs from it. A
 * blank screen is filled by chained Put and Cursor calls, and Differences then walks both cell
 * arrays in step and ends with the cursor. Rows and columns count from 1, the cells from 0.
 */
#include "tests/support/expected_screen.h"

#include "common/cp437.h"

namespace suite::testing {
namespace {

const char* ShapeName(CursorShape shape) {
  switch (shape) {
    case CursorShape::kHidden: return "hidden";
    case CursorShape::kThin: return "thin";
    case CursorShape::kBlock: return "block";
  }
  return "?";
}

// The low four bits of the colour are the foreground, the next three the background and the top
// bit blinking: 0x9E reads as (14, 1) blinking.
std::string Describe(const Cell& c) {
  return "'" + Cp437ToUtf8(std::string(1, static_cast<char>(c.ch))) + "' (" +
         std::to_string(c.colour & 0x0F) + ", " + std::to_string(c.colour >> 4 & 0x07) + ")" +
         (c.colour & 0x80 ? " blinking" : "");
}

std::string RowText(const ScreenCells& cells, int row) {
  std::string bytes;
  for (int c = 0; c < kColumns; ++c) bytes += static_cast<char>(cells[static_cast<size_t>((row - 1) * kColumns + c)].ch);
  return Cp437ToUtf8(bytes);
}

}  // namespace

ExpectedScreen::ExpectedScreen() {
  screen_.cells.fill(Cell{' ', ColourByte(7, 0)});
}

ExpectedScreen& ExpectedScreen::Put(int row, int column, const std::string& utf8, int foreground,
                                    int background) {
  // Converted first so that one byte fills one cell: an accented letter takes two bytes in UTF-8
  // but one column here.
  std::string bytes = Utf8ToCp437(utf8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Row 1, column 1 is cell 0. Text longer than its row runs on into the next, and it must end
    // within the screen.
    size_t at = static_cast<size_t>((row - 1) * kColumns + column - 1) + i;
    screen_.cells[at] = Cell{static_cast<unsigned char>(bytes[i]), ColourByte(foreground, background)};
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::Cursor(int row, int column, CursorShape shape) {
  screen_.row = row;
  screen_.column = column;
  screen_.cursor = shape;
  return *this;
}

std::string ExpectedScreen::Differences(const ScreenShot& shot) const {
  std::string out;
  int shown = 0;
  for (int row = 1; row <= kRows; ++row) {
    bool row_differs = false;
    for (int column = 1; column <= kColumns; ++column) {
      size_t at = static_cast<size_t>((row - 1) * kColumns + column - 1);
      const Cell& want = screen_.cells[at];
      const Cell& got = shot.cells[at];
      if (want == got) continue;
      row_differs = true;
      // The limit of 12 covers the whole screen, not one row. Later differences still set
      // row_differs, so their rows are printed below.
      if (++shown <= 12)
        out += "row " + std::to_string(row) + " column " + std::to_string(column) + ": expected " +
               Describe(want) + ", got " + Describe(got) + "\n";
    }
    if (row_differs)
      out += "  expected row " + std::to_string(row) + ": [" + RowText(screen_.cells, row) + "]\n" +
             "  got      row " + std::to_string(row) + ": [" + RowText(shot.cells, row) + "]\n";
  }
  if (shot.row != screen_.row || shot.column != screen_.column || shot.cursor != screen_.cursor)
    out += "cursor: expected (" + std::to_string(screen_.row) + ", " + std::to_string(screen_.column) +
           ") " + ShapeName(screen_.cursor) + ", got (" + std::to_string(shot.row) + ", " +
           std::to_string(shot.column) + ") " + ShapeName(shot.cursor) + "\n";
  return out;
}

}  // namespace suite::testing
