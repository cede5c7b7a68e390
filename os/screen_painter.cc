#include "os/screen_painter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/cp437.h"

namespace suite {
namespace {

// The colours of the text screen the programs were made for, in DOS order.
constexpr unsigned char kVgaPalette[16][3] = {
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};

// DOS colour order onto ANSI: DOS 1 blue is ANSI 4, 4 red is 1, 3 cyan is 6,
// 6 brown is 3.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The six levels of each primary in the 256-colour cube (colours 16 to 231).
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Terminals that take the usual VT sequences and the sixteen ANSI colours.
bool IsColourVtFamily(const std::string& term) {
  static const char* const kPrefixes[] = {
      "xterm", "screen", "tmux",  "rxvt",   "konsole", "gnome", "vte",    "alacritty",
      "kitty", "foot",   "st-",   "putty",  "mintty",  "iterm", "wezterm", "contour",
      "Eterm", "eterm",  "mlterm", "termite"};
  if (term == "st") return true;
  for (const char* prefix : kPrefixes)
    if (StartsWith(term, prefix)) return true;
  // Any type that names 256 or direct colours is one of these.
  return Contains(term, "256col") || Contains(term, "-direct");
}

int NearestCubeIndex(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  return best;
}

int CubeColour(const unsigned char rgb[3]) {
  return 16 + 36 * NearestCubeIndex(rgb[0]) + 6 * NearestCubeIndex(rgb[1]) +
         NearestCubeIndex(rgb[2]);
}

void AppendRgb(std::string& sgr, int selector, const unsigned char rgb[3]) {
  sgr += ";" + std::to_string(selector) + ";2;" + std::to_string(rgb[0]) + ";" +
         std::to_string(rgb[1]) + ";" + std::to_string(rgb[2]);
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

constexpr const char kClearWindow[] = "\x1b[0m\x1b[H\x1b[2J";

}  // namespace

TerminalKind DetectTerminalKind(const char* term_name, const char* colorterm_name) {
  std::string term = term_name != nullptr ? term_name : "";
  std::string colorterm = colorterm_name != nullptr ? colorterm_name : "";
  TerminalKind kind;
  if (StartsWith(term, "linux")) {
    kind = {true, ColourDepth::kSixteen, CursorControl::kLinuxConsole};
  } else if (StartsWith(term, "ansi") || term == "cygwin") {
    kind = {true, ColourDepth::kSixteen, CursorControl::kNone};
  } else if (IsColourVtFamily(term)) {
    kind = {true, ColourDepth::kSixteen, CursorControl::kVt};
  } else if (StartsWith(term, "vt")) {  // vt100, vt220: no colours
    kind = {true, ColourDepth::kMonochrome, CursorControl::kNone};
  } else {
    return kind;  // dumb or unknown: nothing but text
  }
  if (kind.colours == ColourDepth::kSixteen) {
    if (colorterm == "truecolor" || colorterm == "24bit" || Contains(term, "-direct")) {
      kind.colours = ColourDepth::kTrueColour;
    } else if (Contains(term, "256col")) {
      kind.colours = ColourDepth::k256;
    }
  }
  return kind;
}

std::string SgrForColour(unsigned char colour, ColourDepth depth) {
  int fg = colour & 0x0f;
  int bg = (colour >> 4) & 0x07;
  bool blink = (colour & 0x80) != 0;
  std::string sgr = "\x1b[0";
  switch (depth) {
    case ColourDepth::kMonochrome:
      if (fg >= 8) sgr += ";1";
      if (bg != 0) sgr += ";7";
      break;
    case ColourDepth::kSixteen:
      sgr += ";" + std::to_string((fg >= 8 ? 90 : 30) + kAnsiOrder[fg & 0x07]) + ";" +
             std::to_string(40 + kAnsiOrder[bg]);
      break;
    case ColourDepth::k256:
      sgr += ";38;5;" + std::to_string(CubeColour(kVgaPalette[fg])) + ";48;5;" +
             std::to_string(CubeColour(kVgaPalette[bg]));
      break;
    case ColourDepth::kTrueColour:
      AppendRgb(sgr, 38, kVgaPalette[fg]);
      AppendRgb(sgr, 48, kVgaPalette[bg]);
      break;
  }
  if (blink) sgr += ";5";
  return sgr + "m";
}

std::string ResetSequence(const TerminalKind& kind) {
  if (!kind.addressable) return "";
  std::string out = "\x1b[0m";
  if (kind.cursor == CursorControl::kVt) out += "\x1b[0 q\x1b[?25h";
  if (kind.cursor == CursorControl::kLinuxConsole) out += "\x1b[?0c\x1b[?25h";
  return out;
}

std::string LeaveSequence(const TerminalKind& kind) {
  if (!kind.addressable) return "";
  return ResetSequence(kind) + CursorTo(kRows, 1) + "\r\n";
}

std::string WindowTooSmallNotice(int rows, int columns) {
  return "Se necesita una ventana de " + std::to_string(kColumns) + " x " +
         std::to_string(kRows) + "; esta es de " + std::to_string(columns) + " x " +
         std::to_string(rows);
}

ScreenPainter::ScreenPainter(TerminalKind kind) : kind_(kind) {}

void ScreenPainter::Request(Repaint repaint) { pending_ = std::max(pending_, repaint); }

void ScreenPainter::SetWindowSize(int rows, int columns) {
  if (rows == window_rows_ && columns == window_columns_) return;
  window_rows_ = rows;
  window_columns_ = columns;
  notice_shown_ = false;
  Request(Repaint::kClear);
}

void ScreenPainter::StartAfresh() {
  notice_shown_ = false;
  Request(Repaint::kScrollAway);
}

bool ScreenPainter::WindowTooSmall() const {
  // A terminal that does not tell its size is taken to be large enough.
  return (window_rows_ > 0 && window_rows_ < kRows) ||
         (window_columns_ > 0 && window_columns_ < kColumns);
}

void ScreenPainter::AppendCursorShape(std::string& out, CursorShape shape) const {
  if (kind_.cursor == CursorControl::kNone) return;
  if (shape == CursorShape::kHidden) {
    out += "\x1b[?25l";
    return;
  }
  // Thin in insert mode, a block in overwrite mode.
  if (kind_.cursor == CursorControl::kVt) {
    out += shape == CursorShape::kThin ? "\x1b[5 q" : "\x1b[1 q";
  } else {
    out += shape == CursorShape::kThin ? "\x1b[?2c" : "\x1b[?6c";
  }
  out += "\x1b[?25h";
}

std::string ScreenPainter::Paint(Console& console) {
  std::string out;
  if (!kind_.addressable) return out;
  if (console.repaint_generation() != generation_) Request(Repaint::kWhole);
  generation_ = console.repaint_generation();

  if (pending_ == Repaint::kScrollAway) {
    // Line ends from the bottom row move whatever the terminal shows up into
    // its history, so the operator's earlier lines are kept, and leave the
    // window blank for a paint of every cell.
    int rows = window_rows_ > 0 ? window_rows_ : kRows;
    out += "\x1b[0m" + CursorTo(rows, 1) + std::string(static_cast<size_t>(rows), '\n');
    pending_ = Repaint::kWhole;
  }
  if (WindowTooSmall()) {
    if (!notice_shown_) {
      out += kClearWindow + WindowTooSmallNotice(window_rows_, window_columns_);
      notice_shown_ = true;
      painted_ = true;
    }
    for (int b = console.TakeBells(); b > 0; --b) out += "\a";
    // Once the window is large enough, every cell is sent again.
    Request(Repaint::kWhole);
    return out;
  }
  if (pending_ == Repaint::kClear) out += kClearWindow;
  bool whole = pending_ != Repaint::kNone;
  pending_ = Repaint::kNone;

  const ScreenCells& cells = console.cells();
  int colour = -1;
  int at_row = -1, at_col = -1;  // where the terminal's cursor stands
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      size_t i = static_cast<size_t>((row - 1) * kColumns + (col - 1));
      if (!whole && cells[i] == shown_[i]) continue;
      if (at_row != row || at_col != col) out += CursorTo(row, col);
      if (cells[i].colour != colour) {
        colour = cells[i].colour;
        out += SgrForColour(cells[i].colour, kind_.colours);
      }
      AppendCp437AsUtf8(out, cells[i].ch);
      at_row = row;
      at_col = col + 1;
      // Writing the last column leaves the terminal's cursor in doubt.
      if (col == kColumns) at_row = -1;
    }
  }
  shown_ = cells;
  for (int b = console.TakeBells(); b > 0; --b) out += "\a";
  int cursor_row = console.row(), cursor_column = std::min(console.column(), kColumns);
  bool cursor_moved = cursor_row != cursor_row_ || cursor_column != cursor_column_;
  // Nothing changed: nothing to send, so that a wait may ask often.
  if (out.empty() && !cursor_moved && console.cursor_shape() == shape_) return out;
  cursor_row_ = cursor_row;
  cursor_column_ = cursor_column;
  out += "\x1b[0m" + CursorTo(cursor_row, cursor_column);
  if (whole || console.cursor_shape() != shape_) {
    shape_ = console.cursor_shape();
    AppendCursorShape(out, shape_);
  }
  painted_ = true;
  return out;
}

}  // namespace suite
