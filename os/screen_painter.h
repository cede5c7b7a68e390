// The VT sequences that bring a terminal from one grid to the next, for the
// kind of terminal that TERM names: only changed cells, colours sent only
// when they change, CP437 as UTF-8, the cursor shape, and the one-line notice
// of a window too small for the screen.
#pragma once

#include <string>

#include "common/console.h"

namespace suite {

enum class ColourDepth {
  kMonochrome,  // no colours: reverse video for light backgrounds
  kSixteen,     // the sixteen ANSI colours, which the terminal's palette decides
  k256,         // the VGA values as the nearest colours of the 256-colour cube
  kTrueColour,  // the VGA values themselves
};

enum class CursorControl {
  kNone,          // the cursor is left as it is
  kVt,            // shape by DECSCUSR, hidden and shown by DECTCEM
  kLinuxConsole,  // shape by the console's own sequence, DECTCEM
};

struct TerminalKind {
  bool addressable = false;  // false: nothing may be drawn while the program runs
  ColourDepth colours = ColourDepth::kMonochrome;
  CursorControl cursor = CursorControl::kNone;
};

// The kind of terminal that TERM and COLORTERM describe (either may be null).
// An unset, "dumb" or unknown TERM gets no escape sequences at all.
TerminalKind DetectTerminalKind(const char* term, const char* colorterm);

// Colour byte as an SGR sequence for the depth the terminal takes.
std::string SgrForColour(unsigned char colour, ColourDepth depth);

// Normal colours and cursor, the cursor left where it is: the terminal as a
// child program or the shell expects it.
std::string ResetSequence(const TerminalKind& kind);
// The reset, and the cursor on the line below the 25th row, so that the
// shell's prompt never lands inside the screen.
std::string LeaveSequence(const TerminalKind& kind);

// The notice shown instead of the screen in a window too small for it.
std::string WindowTooSmallNotice(int rows, int columns);

class ScreenPainter {
 public:
  explicit ScreenPainter(TerminalKind kind);

  // The window's size in cells (0 when the terminal does not say). A new size
  // clears the window and repaints it whole, or shows the notice when the
  // window is smaller than the screen.
  void SetWindowSize(int rows, int columns);
  // What the terminal shows is no longer what was painted (the program
  // starts, a child program ran, the program was stopped and continued): the
  // next paint moves it all up into the terminal's history and paints every
  // cell, cursor shape included.
  void StartAfresh();
  bool RepaintPending() const { return pending_ != Repaint::kNone; }

  // Everything the terminal needs to show `console`.
  std::string Paint(Console& console);
  // False while the notice stands in for the screen.
  bool ShowsScreen() const { return !WindowTooSmall(); }
  // True once anything was painted: only then is there a screen to leave.
  bool painted() const { return painted_; }

 private:
  // Ordered by how much of the terminal must be redone.
  enum class Repaint { kNone, kWhole, kClear, kScrollAway };
  void Request(Repaint repaint);
  bool WindowTooSmall() const;
  void AppendCursorShape(std::string& out, CursorShape shape) const;

  TerminalKind kind_;
  int window_rows_ = 0;
  int window_columns_ = 0;
  Repaint pending_ = Repaint::kScrollAway;
  bool notice_shown_ = false;
  bool painted_ = false;
  ScreenCells shown_{};
  unsigned generation_ = 0;
  CursorShape shape_ = CursorShape::kThin;
  int cursor_row_ = 0, cursor_column_ = 0;  // where the last paint left the cursor
};

}  // namespace suite
