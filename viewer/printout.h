// What a printer puts on paper, independent of how it is shown: pages of
// printed characters, each at its place on the sheet and in the print mode
// it was printed in. The printer readers fill it from printer bytes; the
// text form and the page painter read it.
#pragma once

#include <string>
#include <vector>

namespace talview {

enum class PrinterKind { kLine, kReceipt };

// The print mode a character was printed in. Sizes are in points (1/72 in).
struct PrintMode {
  double advance = 7.2;       // width of the character cell (10 cpi)
  double line_height = 12.0;  // the line a character of this size needs (6 lpi)
  double glyph_height = 10.5; // font size the glyph is drawn at, upright
  bool emphasized = false;
  bool double_strike = false;
  bool italic = false;
  bool underline = false;
};

struct PrintedChar {
  double x = 0;         // left edge of the character cell
  double baseline = 0;  // bottom of the line the character stands on
  int line = 0;         // line of the page, from 0, for the text form
  int column = 0;       // character count of the line before it, from 0
  unsigned char code = ' ';
  PrintMode mode;
};

// Where the receipt printer cut the roll: the height on the page and the
// number of lines above it.
struct Cut {
  double y = 0;
  int after_line = 0;
};

struct Page {
  double width = 612;   // the sheet, in points
  double height = 792;
  int lines = 0;        // lines the paper moved through on this page
  std::vector<Cut> cuts;
  std::vector<PrintedChar> chars;
};

struct Printout {
  PrinterKind kind = PrinterKind::kLine;
  std::vector<Page> pages;
};

}  // namespace talview
