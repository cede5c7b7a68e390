// The 80 x 25 text screen as the programs see it: a grid of CP437 bytes and
// colour bytes (foreground in the low nibble plus the blink bit, background
// above), the cursor and the current colour. Every write lands in the grid;
// the display device shows the grid on a real terminal when asked to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/devices.h"

namespace suite {

constexpr int kRows = 25;
constexpr int kColumns = 80;

enum class CursorShape { kHidden, kThin, kBlock };

struct Cell {
  unsigned char ch = ' ';
  unsigned char colour = 0x07;
  bool operator==(const Cell& o) const { return ch == o.ch && colour == o.colour; }
  bool operator!=(const Cell& o) const { return !(*this == o); }
};

using ScreenCells = std::array<Cell, kRows * kColumns>;

// Colour byte of a (foreground, background) pair: a foreground of 16 or more
// is the colour 16 lower, blinking.
constexpr unsigned char ColourByte(int foreground, int background) {
  // As on the colour text screen, bit 7 is the blink bit, so backgrounds 8
  // to 15 show as their dark halves 0 to 7.
  int blink = foreground >= 16 ? 0x80 : 0;
  int fg = foreground % 16;
  return static_cast<unsigned char>(blink | ((background & 0x07) << 4) | fg);
}

class Console {
 public:
  explicit Console(Display& display) : display_(&display) {}

  void Locate(int row, int column);
  void SetColour(int foreground, int background);
  void SetColourByte(unsigned char colour) {
    colour_ = colour;
    figure_.colour_chosen = figure_.pending;
  }
  // Writes text at the cursor and leaves the cursor behind it; text past
  // column 80 goes on at the start of the next row, past row 25 the screen
  // scrolls up one row.
  void Print(const std::string& text);
  // Writes text and ends the line: the cursor goes to column 1 of the next row.
  void PrintLine(const std::string& text);
  // Writes the figure done x 100 / total through a picture at (row, column)
  // in a colour, as Locate, SetColourByte and Print would. A loop that shows
  // its progress once per record calls this each time: the figure is kept
  // as its numbers and written into the grid only when the grid is read or
  // written otherwise, so that only the last one of a run costs anything.
  // Whatever reads the console finds exactly what the immediate writes
  // would have left.
  void PrintFigure(int row, int column, unsigned char colour, const char* picture, int64_t done,
                   int64_t total) {
    // A loop shows its figure once per record: the figure that is pending
    // is only given its new count when the new one covers it. Defined
    // here, so that the record costs no call.
    const Figure& f = figure_;
    if (f.pending && f.row == row && f.column == column && f.colour == colour && f.picture == picture &&
        f.total == total && done >= f.done && (f.coverable || (f.as_long_up_to_total && done <= total))) {
      // The figure is now the last write: the cursor and the colour are
      // the ones it leaves.
      figure_.done = done;
      figure_.cursor_moved = figure_.colour_chosen = false;
      return;
    }
    PrintNewFigure(row, column, colour, picture, done, total);
  }
  void Bell() { ++pending_bells_; }
  void SetCursorShape(CursorShape shape) { cursor_shape_ = shape; }

  // Brings the real screen up to date (one write of what changed). Progress
  // figures pass urgent = false, so that a fast loop costs the terminal
  // only a few updates a second.
  void Refresh(bool urgent = true);
  // True when the display shows the grid to someone (not on a scheduled
  // run, into a pipe).
  bool Shown() const { return display_->ShowsScreen(); }

  const Cell& At(int row, int column) const { Settle(); return cells_[Index(row, column)]; }
  // The text of columns first..last of a row.
  std::string Text(int row, int first = 1, int last = kColumns) const;
  const ScreenCells& cells() const { Settle(); return cells_; }
  void set_cells(const ScreenCells& cells) { Settle(); cells_ = cells; ++repaint_generation_; }
  int row() const { Settle(); return row_; }
  int column() const { Settle(); return column_; }
  unsigned char colour() const { Settle(); return colour_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  // Bells asked for since the display last took them.
  int TakeBells() { int b = pending_bells_; pending_bells_ = 0; return b; }
  // Changes whenever the whole grid is replaced, so a display repaints whole.
  unsigned repaint_generation() const { Settle(); return repaint_generation_; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void PutByte(unsigned char ch) const;
  void NewLine() const;
  // Writes a pending figure into the grid, leaving the cursor and the
  // colour as the writes after it left them.
  void Settle() const;
  // True when text of `length` bytes written now at the cursor, in the
  // current colour, goes where the immediate writes would have put it with
  // the pending figure written first: the cursor and the colour were set
  // after the figure, and the text neither wraps nor meets any cell the
  // figure can take.
  bool WritesBesideFigure(size_t length) const;
  // A figure that does not cover the pending one: that one is written first.
  void PrintNewFigure(int row, int column, unsigned char colour, const char* picture, int64_t done,
                      int64_t total);

  struct Figure {
    bool pending = false;
    int row = 0, column = 0;
    unsigned char colour = 0;
    const char* picture = nullptr;
    int64_t done = 0, total = 0;
    bool coverable = false;  // a later, larger count of it may replace it
    bool as_long_up_to_total = false;  // so may a later count up to the total
    int cells = 0;  // the most cells its text can take: 0 when it may wrap
    // Set after the figure by Locate and SetColour: a progress loop that
    // also shows a count elsewhere writes the count beside the pending
    // figure instead of writing the figure out for every record.
    bool cursor_moved = false;
    bool colour_chosen = false;
  };
  // The grid as it reads is the grid with the pending figure written in:
  // readers write it first, so these change also under const.
  mutable Figure figure_;
  mutable ScreenCells cells_{};
  mutable int row_ = 1;
  mutable int column_ = 1;
  mutable unsigned char colour_ = 0x07;
  CursorShape cursor_shape_ = CursorShape::kThin;
  int pending_bells_ = 0;
  mutable unsigned repaint_generation_ = 0;
  Display* display_;
};

}  // namespace suite
