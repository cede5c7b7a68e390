// The printer port of the report programs: a column count for the tab rule,
// the line width, and bytes handed to the printer device at every line end
// (to a plain file in large pieces, before every wait and at the end),
// so that paper comes out as the report is made and "P" stops it where it
// stands. A failed write goes to the error handler and, after the
// operator's key, only the bytes the printer had not taken are sent again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/number_format.h"
#include "common/session.h"

namespace suite {

// Lines up to width characters are never wrapped.
void SetPrinterWidth(Session& s, int width);
// Bytes of 32 and above advance the column count; control bytes do not.
void PrintText(Session& s, std::string_view text);
// Blanks up to column n; from a column already past n, a line end and n - 1 blanks.
void PrintTab(Session& s, int n);
// What PrintTab(s, n) and then PrintText(s, FormatPicture(picture, numbers,
// count)) print: the tab's blanks and the figure written straight into the
// bytes for the printer, in one piece.
void PrintFigureAt(Session& s, int n, const Picture& picture, const double* numbers, size_t count);
inline void PrintFigureAt(Session& s, int n, const Picture& picture, double number) {
  PrintFigureAt(s, n, picture, &number, 1);
}
// Bytes below 32 (the escape of a print mode, the line end) do not advance
// the column count. Such a byte is one with its top three bits clear: with
// those bits alone kept, it is a zero byte, and the zero-byte test sets its
// top bit; no other byte's (a kept byte is a multiple of 32, which a borrow
// from below cannot take past its top bit unless that bit is set already).
// The marks: 1 in the low bit of each byte of the word below 32, else 0.
inline uint64_t ControlMarks(uint64_t word) {
  constexpr uint64_t kTopBits = 0xE0E0E0E0E0E0E0E0u;
  uint64_t top = word & kTopBits;
  return ((top - 0x0101010101010101u) & ~top & 0x8080808080808080u) >> 7;
}
inline uint32_t ControlMarks(uint32_t word) {
  constexpr uint32_t kTopBits = 0xE0E0E0E0u;
  uint32_t top = word & kTopBits;
  return ((top - 0x01010101u) & ~top & 0x80808080u) >> 7;
}

// The bytes of 32 and above of a text, eight at a time.
int PrintableBytes(std::string_view text);

// The bytes below 32 of a piece of a line. Pieces are short and mostly
// have none: words that may overlap tell that for a piece of up to 32
// bytes, and only a piece that has some is counted. Defined here, so that
// for a piece of text known where it is printed the test comes to nothing.
int LongTextControlBytes(std::string_view text);
__attribute__((always_inline)) inline int ControlBytes(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  if (n > 32) return LongTextControlBytes(text);
  uint32_t marks = 0;
  if (n > 16) {
    uint64_t w[4];
    std::memcpy(&w[0], p, 8);
    std::memcpy(&w[1], p + 8, 8);
    std::memcpy(&w[2], p + n - 16, 8);
    std::memcpy(&w[3], p + n - 8, 8);
    marks = (ControlMarks(w[0]) | ControlMarks(w[1]) | ControlMarks(w[2]) | ControlMarks(w[3])) != 0 ? 1 : 0;
  } else if (n >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, p, sizeof head);
    std::memcpy(&tail, p + n - 8, sizeof tail);
    marks = (ControlMarks(head) | ControlMarks(tail)) != 0 ? 1 : 0;
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, sizeof head);
    std::memcpy(&tail, p + n - 4, sizeof tail);
    marks = ControlMarks(head) | ControlMarks(tail);
  } else {
    for (size_t i = 0; i < n; ++i) marks |= static_cast<unsigned char>(p[i]) < 32 ? 1 : 0;
  }
  return marks == 0 ? 0 : static_cast<int>(n) - PrintableBytes(text);
}

// The pending bytes, with any room that lines formed in them left open
// closed first: what the other ways of printing write after.
inline std::string& ClosedPending(Session& s);

// A text for the printer made of pieces (texts, figures, print modes)
// gathered straight into the bytes for the printer, and printed by Print()
// as PrintText of the whole text would print it: for lines printed by the
// thousand, where a text made for each piece would cost more than the
// printing. Nothing else may print between its making and its Print().
class PrinterText {
 public:
  explicit PrinterText(Session& s) : s_(s), start_(ClosedPending(s).size()), text_(s.printer.pending) {}
  // Taken in line: a piece known where it is printed then costs its copy.
  __attribute__((always_inline)) PrinterText& Text(std::string_view text) {
    controls_ += ControlBytes(text);
    text_.Append(text);
    return *this;
  }
  // What FormatPicture(picture, numbers, count) writes.
  PrinterText& Figure(const Picture& picture, const double* numbers, size_t count) {
    picture.AppendTo(text_, numbers, count);
    controls_unknown_ = controls_unknown_ || !picture.printable_only();
    return *this;
  }
  PrinterText& Figure(const Picture& picture, double number) { return Figure(picture, &number, 1); }
  // What PrintTab(s, n) prints after the text so far: blanks up to column
  // n, gathered with the rest while the text so far fits the line (its
  // column is then known) and stands before column n; blanks that pass the
  // width wrap as text does when the line is printed. Else the text so far
  // is printed, and the tab goes as PrintTab takes it.
  PrinterText& Tab(int n) {
    const PrinterState& p = s_.printer;
    int column = p.column + static_cast<int>(length()) - controls_;
    if (!controls_unknown_ && column <= n && column - 1 <= p.width) {
      text_.AppendBlanks(static_cast<size_t>(n - column));
      return *this;
    }
    return TabAfterPrinting(n);
  }
  // What PrintFigureAt(s, n, picture, number) prints.
  PrinterText& FigureAt(int n, const Picture& picture, double number) { return Tab(n).Figure(picture, number); }
  PrinterText& FigureAt(int n, const Picture& picture, const double* numbers, size_t count) {
    return Tab(n).Figure(picture, numbers, count);
  }
  // What PrintMode(s, mode) prints.
  PrinterText& Mode(int mode) {
    const char escape[] = {'\x1b', '!', static_cast<char>(mode)};
    // The escape byte is below 32, the "!" is not, the mode byte may be.
    controls_ += 1 + (static_cast<unsigned char>(mode) < 32 ? 1 : 0);
    text_.Append(std::string_view(escape, sizeof escape));
    return *this;
  }
  void Print();
  // Print(), then PrintLineEnd().
  void PrintLine();

 private:
  // The bytes of the text so far.
  size_t length() const { return s_.printer.pending.size() + text_.gathered() - start_; }
  PrinterText& TabAfterPrinting(int n);

  Session& s_;
  size_t start_;  // where the text starts in the pending bytes
  GatheredText text_;
  // The bytes below 32 among the pieces, counted as they come, unless a
  // figure's picture may write some.
  int controls_ = 0;
  bool controls_unknown_ = false;
};

// A report line formed in one piece: a print mode whose mode byte is below
// 32 (its escape and mode byte take no column, its "!" column 1), then
// texts and figures each written at its column, the line ending with the
// last of them. That is where the pieces (Mode, Tab, Text, FigureAt of
// PrinterText) would put them when the line starts in column 1 on a
// printer as wide as the line, each piece starts past the one before, the
// texts have no byte below 32 and every figure fills its field: a piece
// that would not is refused (false), and then the line is to be printed
// piece by piece instead, and so is a line that Print refuses.
class ColumnLine {
 public:
  static constexpr int kLastColumn = 150;
  explicit ColumnLine(int mode);
  bool Text(int column, std::string_view text) {
    size_t at = Byte(column);
    if (at < end_ || column - 1 + static_cast<int>(text.size()) > kLastColumn || ControlBytes(text) != 0)
      return false;
    size_t n = text.size();
    if (n > 16 && n <= 32) {
      // A name of a line, as two copies that may overlap: no call.
      GatheredText::Copy(bytes_ + at, text.data(), 16);
      GatheredText::Copy(bytes_ + at + n - 16, text.data() + n - 16, 16);
    } else {
      GatheredText::Copy(bytes_ + at, text.data(), n);
    }
    end_ = at + n;
    return true;
  }
  // Defined here: a line of ten figures costs no call for each.
  bool Figure(int column, const Picture& picture, const double* numbers, size_t count) {
    size_t at = Byte(column);
    size_t width = picture.width();
    if (at < end_ || column - 1 + static_cast<int>(width) > kLastColumn ||
        !picture.WriteFilled(numbers, count, bytes_ + at))
      return false;
    end_ = at + width;
    return true;
  }
  bool Figure(int column, const Picture& picture, double number) { return Figure(column, picture, &number, 1); }
  // For a figure its caller writes itself: the `width` bytes where it
  // would stand at column, blanks, which the caller may write over with
  // bytes of 32 and above; they are the line's after Took(room, width).
  // Null where no piece of that width may stand.
  char* Room(int column, size_t width) {
    size_t at = Byte(column);
    if (at < end_ || column - 1 + static_cast<int>(width) > kLastColumn) return nullptr;
    return bytes_ + at;
  }
  void Took(const char* room, size_t width) { end_ = static_cast<size_t>(room - bytes_) + width; }
  // Prints the line with its line end, and true; false, with nothing
  // printed, when the printer is not at column 1 or narrower than the line.
  bool Print(Session& s);

 private:
  static size_t Byte(int column) { return static_cast<size_t>(column < 1 ? 1 : column) + 1; }
  // Blanks up to the last column, and room past a figure there for the
  // picture's writing.
  char bytes_[kLastColumn + 2 + 4 * kShortFieldRoom + 2];
  size_t end_ = 3;  // past the last piece
};

// Carriage return and line feed; the line goes to the printer, or, when the
// printer is a plain file, is gathered with the lines before it.
void PrintLineEnd(Session& s);
// What PrintText(s, text) and then PrintLineEnd(s) print, for a line given
// as its text and then "\r\n", with `controls` bytes below 32 in its text
// (the caller knows how many): a line that fits, as a line formed in one
// piece by the hundred thousand does, goes in one append.
void PrintFormedLine(Session& s, std::string_view line_and_end, int controls);
// Lines formed by their caller straight into the printer's pending bytes,
// one after another: what PrintFormedLine of each prints, without an
// append a line, for a printer that is a plain file (which gathers its
// lines) and while it stands at column 1. While room is open, the pending
// bytes run on past the lines into room for the next, and nothing else may
// print, nor look at the printer's bytes, until Close().
class FormedLines {
 public:
  static constexpr size_t kLongestLine = 256;  // with its line end
  explicit FormedLines(Session& s) : s_(s) {}
  FormedLines(const FormedLines&) = delete;
  FormedLines& operator=(const FormedLines&) = delete;
  ~FormedLines() { Close(); }
  // Room for a line of `printable` bytes of 32 and above and its "\r\n",
  // at most kLongestLine in all; null when the printer does not take lines
  // this way now (a device, a column past 1, a width narrower than the
  // line), and then the line is to be printed another way.
  char* Room(int printable) {
    if (printable > s_.printer.width || static_cast<size_t>(printable) + 2 > kLongestLine) return nullptr;
    return next_ != nullptr && end_ - next_ >= static_cast<std::ptrdiff_t>(kLongestLine) ? next_ : MoreRoom();
  }
  // The line of `length` bytes written in the room, its line end the last
  // two, is printed: a plain file gets it when its lines make a piece.
  void Took(size_t length) {
    next_ += length;
    if (next_ >= hand_over_at_) HandOver();
  }
  // The pending bytes end with the last line taken, settled.
  void Close();

 private:
  // Opens room, or adds to it: a few lines' worth at a time, so that room
  // opened for a line or two costs as little as room for thousands.
  char* MoreRoom();
  void HandOver();

  Session& s_;
  char* next_ = nullptr;  // where the next line goes; null while no room is open
  const char* end_ = nullptr;  // the end of the room
  const char* hand_over_at_ = nullptr;  // a line ending here or past it makes a piece
};

inline std::string& ClosedPending(Session& s) {
  if (s.printer.open_room != nullptr) s.printer.open_room->Close();
  return s.printer.pending;
}

// Before the run waits for the operator: the lines gathered for a plain
// file go to it, so that it holds what a device would have printed.
void HandOverSettledLines(Session& s);
// An ESC/P print mode: escape, "!", mode byte.
void PrintMode(Session& s, int mode);
void PrintFormFeed(Session& s);
// Hands every pending byte to the device, waiting while it is busy (the
// screen brought up to date first, a stop signal ending the wait).
void FlushPrinter(Session& s);
// FlushPrinter, then waits the same way until the printer has taken every
// byte (its spooler read them, its serial line sent them): before a report
// says it is printed, before the end box and before a normal end.
void FlushPrinterToPaper(Session& s);
// At the end of a run, after any way out: what is still pending goes to the
// printer, and is waited for until the printer took it, unless a stop
// signal came or the printer fails; what it did not take is dropped, and
// the log says how many bytes. Returns that count.
size_t FinishPrinting(Session& s);

}  // namespace suite
