#include "viewer/line_printer.h"

#include <cstddef>

#include "viewer/command_bytes.h"
#include "viewer/paper_feed.h"

namespace talview {
namespace {

constexpr double kLineHeight = 72.0 / 6;  // 6 lines an inch
constexpr int kLinesPerPage = 66;         // an 11-inch form
constexpr double kLeftMargin = 18;        // column 1 a quarter inch in
constexpr double kGlyphHeight = 10.5;

// The modes that ESC "!" n sets all at once, and that the single commands
// (ESC "E", SI, ...) set one by one.
struct Modes {
  bool elite = false;
  bool condensed = false;
  bool emphasized = false;
  bool double_strike = false;
  bool double_width = false;
  bool line_double_width = false;  // SO: double width until the line ends
  bool italic = false;
  bool underline = false;
};

void MasterSelect(Modes& m, unsigned char n) {
  bool keep_line_width = m.line_double_width;
  m = Modes();
  m.line_double_width = keep_line_width;
  m.elite = n & 0x01;
  m.condensed = n & 0x04;
  m.emphasized = n & 0x08;
  m.double_strike = n & 0x10;
  m.double_width = n & 0x20;
  m.italic = n & 0x40;
  m.underline = n & 0x80;
}

PrintMode ModeOf(const Modes& m) {
  // Pitches in characters an inch: pica 10, elite 12, condensed 17.14
  // (120/7), condensed elite 20.
  double cpi = m.elite ? (m.condensed ? 20.0 : 12.0) : (m.condensed ? 120.0 / 7 : 10.0);
  PrintMode p;
  p.advance = 72.0 / cpi * (m.double_width || m.line_double_width ? 2 : 1);
  p.line_height = kLineHeight;
  p.glyph_height = kGlyphHeight;
  p.emphasized = m.emphasized;
  p.double_strike = m.double_strike;
  p.italic = m.italic;
  p.underline = m.underline;
  return p;
}

size_t Word(const std::string& b, size_t i) {
  return static_cast<unsigned char>(b[i]) | static_cast<size_t>(static_cast<unsigned char>(b[i + 1])) << 8;
}

// How many bytes follow ESC and its command byte, for the commands a report
// may carry; the printer takes them as parameters and prints none of them.
// `at` is the index of the command byte. Commands it does not know take no
// parameters.
size_t ParameterBytes(const std::string& b, size_t at) {
  size_t rest = b.size() - at - 1;
  switch (b[at]) {
    case '!': case '-': case 'W': case '3': case 'A': case 'J': case 'j': case 'N':
    case 'Q': case 'l': case 'x': case 'k': case 'p': case 'S': case 't': case 'R':
    case 'U': case 'a': case ' ': case 'w': case 'r': case 'I': case 'q':
    case '+': case '/': case '\x19':
      return 1;
    case 'C':  // page length in lines, or NUL and inches
      return rest >= 1 && b[at + 1] == '\0' ? 2 : 1;
    case '$': case '\\': case 'c': case 'e': case 'f':
      return 2;
    case 'B': case 'D': {  // tab stops, up to a NUL
      size_t n = 0;
      while (n < rest && b[at + 1 + n] != '\0') ++n;
      return n < rest ? n + 1 : n;
    }
    case 'K': case 'L': case 'Y': case 'Z':  // bit image: count, then data
      return rest >= 2 ? 2 + Word(b, at + 1) : rest;
    case '*': {
      if (rest < 3) return rest;
      unsigned char m = static_cast<unsigned char>(b[at + 1]);
      size_t per_column = m >= 64 ? 6 : m >= 32 ? 3 : 1;
      return 3 + per_column * Word(b, at + 2);
    }
    case '(':  // extended commands: a letter, then a counted body
      return rest >= 3 ? 3 + Word(b, at + 2) : rest;
    default:
      return 0;
  }
}

class LinePrinter {
 public:
  explicit LinePrinter(const Sheet& sheet) : sheet_(sheet), feed_(sheet.width, kLeftMargin) {}

  Printout Read(const std::string& b) {
    for (size_t i = 0; i < b.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(b[i]);
      if (c >= 32) {
        feed_.Print(c, ModeOf(modes_));
        at_fresh_form_ = false;
      } else if (c == 27) {
        i = Escape(b, i);
      } else {
        Control(c);
      }
    }
    feed_.Finish(sheet_.height, 0, out_);
    out_.kind = PrinterKind::kLine;
    return std::move(out_);
  }

 private:
  // Returns the index of the last byte of the command.
  size_t Escape(const std::string& b, size_t i) {
    Command command = TakeCommand(b, i + 1, i + 1 < b.size() ? ParameterBytes(b, i + 1) : 0);
    if (!command.complete) return command.last;
    unsigned char n = command.first;
    bool on = n == 1 || n == '1';
    switch (command.code) {
      case '!': MasterSelect(modes_, n); break;
      case '@': modes_ = Modes(); break;
      case 'E': modes_.emphasized = true; break;
      case 'F': modes_.emphasized = false; break;
      case 'G': modes_.double_strike = true; break;
      case 'H': modes_.double_strike = false; break;
      case '4': modes_.italic = true; break;
      case '5': modes_.italic = false; break;
      case 'M': modes_.elite = true; break;
      case 'P': modes_.elite = false; break;
      case '-': modes_.underline = on; break;
      case 'W': modes_.double_width = on; break;
      case '\x0f': modes_.condensed = true; break;
      case '\x0e': modes_.line_double_width = true; break;
      default: break;
    }
    return command.last;
  }

  void Control(unsigned char c) {
    switch (c) {
      case '\r': feed_.CarriageReturn(); break;
      case '\n': case '\x0b': NextLine(); break;
      case '\f': NextPage(); break;
      case '\b': feed_.Backspace(ModeOf(modes_)); break;
      case '\t': feed_.Tab(ModeOf(modes_)); break;
      case '\x0f': modes_.condensed = true; break;
      case '\x12': modes_.condensed = false; break;
      case '\x0e': modes_.line_double_width = true; break;
      case '\x14': modes_.line_double_width = false; break;
      default: break;  // NUL, BEL, DC1, DC3, CAN ...: nothing on paper
    }
  }

  void NextLine() {
    feed_.LineFeed(kLineHeight);
    // Double width set by SO lasts to the end of the line.
    modes_.line_double_width = false;
    at_fresh_form_ = false;
    if (feed_.LinesOnPage() == kLinesPerPage) {
      feed_.EndPage(sheet_.height, 0, out_);
      at_fresh_form_ = true;
    }
  }

  void NextPage() {
    // The form feed prints what the line holds, ejects the sheet and
    // returns the head to the left margin. Right after the 66th line the
    // paper already stands at the top of the next form and does not move.
    feed_.CarriageReturn();
    modes_.line_double_width = false;
    bool untouched = at_fresh_form_ && feed_.LinesOnPage() == 0 && !feed_.LineOpen();
    at_fresh_form_ = false;
    if (!untouched) feed_.EndPage(sheet_.height, 0, out_);
  }

  Sheet sheet_;
  PaperFeed feed_;
  Modes modes_;
  bool at_fresh_form_ = false;  // the last line feed filled a page
  Printout out_;
};

}  // namespace

Printout ReadLinePrinter(const std::string& bytes, const Sheet& sheet) { return LinePrinter(sheet).Read(bytes); }

}  // namespace talview
