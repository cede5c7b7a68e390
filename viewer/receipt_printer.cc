#include "viewer/receipt_printer.h"

#include <cstddef>

#include "viewer/command_bytes.h"
#include "viewer/paper_feed.h"

namespace talview {
namespace {

constexpr double kRollWidth = 3 * 72.0;
constexpr int kColumns = 40;
constexpr double kAdvance = 72.0 / 15;  // 40 columns in 2 2/3 inches
// Column 1 starts 0.15 inch in; what the 40 columns leave over is the
// right margin.
constexpr double kLeftMargin = 0.15 * 72;
static_assert(kLeftMargin + kColumns * kAdvance < kRollWidth, "40 columns fit on the roll");
constexpr double kLineHeight = 72.0 / 6;
constexpr double kGlyphHeight = 10;
// Paper below the last line of a receipt, so that its cut line shows.
constexpr double kTail = 6;

struct Modes {
  bool small_font = false;  // font B
  bool emphasized = false;
  bool double_height = false;
  bool double_width = false;
  bool underline = false;
};

void PrintModeSelect(Modes& m, unsigned char n) {
  m.small_font = n & 0x01;
  m.emphasized = n & 0x08;
  m.double_height = n & 0x10;
  m.double_width = n & 0x20;
  m.underline = n & 0x80;
}

PrintMode ModeOf(const Modes& m) {
  PrintMode p;
  double font = m.small_font ? 0.75 : 1.0;
  p.advance = kAdvance * font * (m.double_width ? 2 : 1);
  p.line_height = kLineHeight * (m.double_height ? 2 : 1);
  p.glyph_height = kGlyphHeight * font * (m.double_height ? 2 : 1);
  p.emphasized = m.emphasized;
  p.underline = m.underline;
  return p;
}

// Parameter bytes after ESC and its command byte. Commands it does not know
// take none.
size_t EscParameterBytes(char command) {
  switch (command) {
    case '!': case 'E': case 'G': case '-': case 'a': case 'd': case 'J': case '3':
    case 'M': case 't': case 'R': case '{': case 'V': case 'r': case ' ': case 'U':
    case 'c': case 'e': case 'K':
      return 1;
    case 'p':
      return 3;
    case '$': case '\\':
      return 2;
    default:
      return 0;
  }
}

class ReceiptPrinter {
 public:
  explicit ReceiptPrinter(bool roll) : roll_(roll), feed_(kRollWidth, kLeftMargin) {}

  Printout Read(const std::string& b) {
    for (size_t i = 0; i < b.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(b[i]);
      if (c >= 32) {
        feed_.Print(c, ModeOf(modes_));
      } else if (c == 27) {
        i = Escape(b, i);
      } else if (c == 29) {
        i = GroupSeparator(b, i);
      } else if (c == '\n') {
        feed_.LineFeed(kLineHeight);
      } else if (c == '\r') {
        feed_.CarriageReturn();
      } else if (c == '\t') {
        feed_.Tab(ModeOf(modes_));
      }  // other control bytes leave nothing on the roll
    }
    feed_.Finish(0, kTail, out_);
    out_.kind = PrinterKind::kReceipt;
    return std::move(out_);
  }

 private:
  // Both return the index of the last byte of the command.
  size_t Escape(const std::string& b, size_t i) {
    Command command = TakeCommand(b, i + 1, i + 1 < b.size() ? EscParameterBytes(b[i + 1]) : 0);
    if (!command.complete) return command.last;
    unsigned char n = command.first;
    switch (command.code) {
      case '!': PrintModeSelect(modes_, n); break;
      case '@': modes_ = Modes(); break;
      case 'E': modes_.emphasized = n & 1; break;
      case '-': modes_.underline = n != 0 && n != '0'; break;
      case 'd': {  // print and feed n lines
        int lines = n;
        if (feed_.LineOpen()) feed_.LineFeed(kLineHeight), --lines;
        for (; lines > 0; --lines) feed_.LineFeed(kLineHeight);
        break;
      }
      case 'i': case 'm': Cut(); break;
      default: break;
    }
    return command.last;
  }

  // GS commands: the cut GS "V", character size GS "!" n; others skipped by
  // their usual one parameter byte.
  size_t GroupSeparator(const std::string& b, size_t i) {
    size_t at = i + 1;
    size_t params = 1;
    if (at + 1 < b.size() && b[at] == 'V') {
      params = static_cast<unsigned char>(b[at + 1]) >= 65 ? 2 : 1;  // the feed-and-cut forms add a count
    } else if (at < b.size() && (b[at] == 'L' || b[at] == 'W')) {
      params = 2;
    }
    Command command = TakeCommand(b, at, params);
    if (!command.complete) return command.last;
    if (command.code == 'V') {
      Cut();
    } else if (command.code == '!') {
      modes_.double_width = (command.first >> 4) != 0;
      modes_.double_height = (command.first & 0x0F) != 0;
    }
    return command.last;
  }

  // The cutter works on what has been fed out: a line still in the buffer
  // is printed first. Each receipt is a page of its own unless the whole
  // roll is shown as one.
  void Cut() {
    if (feed_.LineOpen()) feed_.LineFeed(kLineHeight);
    feed_.MarkCut();
    if (!roll_) feed_.EndPage(0, kTail, out_);
  }

  bool roll_;
  PaperFeed feed_;
  Modes modes_;
  Printout out_;
};

}  // namespace

Printout ReadReceiptPrinter(const std::string& bytes, bool roll) { return ReceiptPrinter(roll).Read(bytes); }

}  // namespace talview
