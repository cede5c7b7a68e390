#include "common/printer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/error_codes.h"
#include "common/error_handler.h"
#include "common/keys.h"
#include "common/run_log.h"

namespace suite {
namespace {

// A line longer than this is handed to the device before its end.
constexpr size_t kPrinterChunk = 16 * 1024;
// A printer that is a plain file gets its lines in pieces of this size: one
// write per line end is most of a report's system time.
constexpr size_t kGatheredLines = 64 * 1024;

// A line grown past the chunk goes to the device before its end.
void HandOverLongLine(Session& s) {
  if (s.printer.pending.size() - s.printer.settled >= kPrinterChunk) FlushPrinter(s);
}

void Emit(Session& s, std::string_view bytes) {
  ClosedPending(s) += bytes;
  HandOverLongLine(s);
}

// A line of blanks that tabs copy from: cheaper than filling them in.
struct BlankLine {
  char text[160];
  constexpr BlankLine() : text{} {
    for (char& c : text) c = ' ';
  }
};
constexpr BlankLine kBlankLine;

void AppendBlanks(std::string& out, size_t count) {
  for (; count > sizeof kBlankLine.text; count -= sizeof kBlankLine.text)
    out.append(kBlankLine.text, sizeof kBlankLine.text);
  out.append(kBlankLine.text, count);
}

// Whether `printable` more characters stay within the line's width.
bool FitsLine(const PrinterState& p, int printable) { return p.column + printable - 1 <= p.width; }

void HandOver(Session& s, size_t count);

void Advance(Session& s, std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 32) {
      // The printer wraps a line that runs past its width.
      if (s.printer.column > s.printer.width) {
        Emit(s, "\r\n");
        s.printer.column = 1;
      }
      ++s.printer.column;
    }
  }
}

}  // namespace

int PrintableBytes(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const char* p = text.data();
  size_t n = text.size();
  if (n < 8) {
    int printable = 0;
    for (size_t i = 0; i < n; ++i) printable += static_cast<unsigned char>(p[i]) >= 32 ? 1 : 0;
    return printable;
  }
  int control = 0;
  size_t i = 0;
  while (i + 8 <= n) {
    // Up to 31 words add up in each byte before the top byte could pass 255.
    uint64_t marks = 0;
    for (size_t words = 0; words < 31 && i + 8 <= n; ++words, i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      marks += ControlMarks(word);
    }
    control += static_cast<int>((marks * kOnes) >> 56);
  }
  if (i < n) {
    // The last eight bytes, without those counted already: the first of
    // them in memory, the low ones of a little-endian load.
    uint64_t word;
    std::memcpy(&word, p + n - 8, sizeof word);
    unsigned counted_bits = static_cast<unsigned>(8 * (8 - (n - i)));
    uint64_t marks = ControlMarks(word);
    marks &= __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ~uint64_t{0} << counted_bits : ~uint64_t{0} >> counted_bits;
    control += static_cast<int>((marks * kOnes) >> 56);
  }
  return static_cast<int>(n) - control;
}

void SetPrinterWidth(Session& s, int width) { s.printer.width = width; }

void PrintText(Session& s, std::string_view text) {
  // Wrapping is rare (the width is 150, the widest line 136), so the text is
  // counted first and sent whole unless it would pass the width.
  int printable = PrintableBytes(text);
  if (FitsLine(s.printer, printable)) {
    s.printer.column += printable;
    Emit(s, text);
    return;
  }
  for (char c : text) {
    Advance(s, std::string_view(&c, 1));
    Emit(s, std::string_view(&c, 1));
  }
}

namespace {

// The blanks a tab to column n needs, after the line end it takes from a
// column already past n.
int BlanksBeforeTab(Session& s, int n) {
  if (n < 1) n = 1;
  if (s.printer.column > n) PrintLineEnd(s);
  return n - s.printer.column;
}

void PrintBlanks(Session& s, int blanks) {
  if (blanks <= 0) return;
  ClosedPending(s);
  // Blanks within the width are appended as they are; the rare ones past it
  // wrap as any text does.
  if (FitsLine(s.printer, blanks)) {
    s.printer.column += blanks;
    AppendBlanks(s.printer.pending, static_cast<size_t>(blanks));
    HandOverLongLine(s);
  } else {
    PrintText(s, std::string(static_cast<size_t>(blanks), ' '));
  }
}

// The bytes from `start` to the end of the pending ones, written there in
// place with `printable` bytes of 32 and above among them, printed as
// PrintText of them prints: as they stand when they fit the line, else
// taken back and given to PrintText, which wraps them.
void PrintAppended(Session& s, size_t start, int printable) {
  PrinterState& p = s.printer;
  if (FitsLine(p, printable)) {
    p.column += printable;
    HandOverLongLine(s);
    return;
  }
  std::string wrapped(p.pending, start);
  p.pending.resize(start);
  PrintText(s, wrapped);
}

}  // namespace

void PrintTab(Session& s, int n) { PrintBlanks(s, BlanksBeforeTab(s, n)); }

void PrintFigureAt(Session& s, int n, const Picture& picture, const double* numbers, size_t count) {
  ClosedPending(s);
  PrinterState& p = s.printer;
  int blanks = BlanksBeforeTab(s, n);
  // The blanks go with the figure when they neither wrap nor make a line
  // long enough to be handed over before its end; else they go on their own.
  if (!FitsLine(p, blanks) || p.pending.size() - p.settled + static_cast<size_t>(blanks) >= kPrinterChunk) {
    PrintBlanks(s, blanks);
    blanks = 0;
  }
  // Written in place at the end of the pending bytes, where PrintTab and
  // PrintText would have put them.
  size_t start = p.pending.size() + static_cast<size_t>(blanks);
  picture.AppendTo(p.pending, numbers, count, static_cast<size_t>(blanks));
  p.column += blanks;
  std::string_view figure(p.pending.data() + start, p.pending.size() - start);
  int printable = picture.printable_only() ? static_cast<int>(figure.size()) : PrintableBytes(figure);
  // A figure that fits, as nearly every one does, stays as it stands.
  if (FitsLine(p, printable)) {
    p.column += printable;
    HandOverLongLine(s);
    return;
  }
  PrintAppended(s, start, printable);
}

int LongTextControlBytes(std::string_view text) {
  return static_cast<int>(text.size()) - PrintableBytes(text);
}

void PrinterText::Print() {
  std::string_view text = std::string_view(text_.Flushed()).substr(start_);
  int printable = controls_unknown_ ? PrintableBytes(text) : static_cast<int>(text.size()) - controls_;
  PrinterState& p = s_.printer;
  // A line that fits, as nearly every one does, is printed as it stands.
  if (FitsLine(p, printable) && p.pending.size() - p.settled < kPrinterChunk) {
    p.column += printable;
    return;
  }
  PrintAppended(s_, start_, printable);
}

namespace {

// What a line end does after its bytes.
void EndLine(Session& s) {
  s.printer.column = 1;
  s.printer.settled = s.printer.pending.size();
  // A device or a pipe takes each line as it ends, so that paper comes out
  // and "P" stops it where it stands; a plain file only when it waits.
  if (!s.env.printer->IsPlainFile() || s.printer.settled >= kGatheredLines) {
    FlushPrinter(s);
  } else if (s.printer.pending.capacity() < kGatheredLines + kPrinterChunk) {
    // Room for all it gathers, taken once: a buffer grown by doubling
    // would pass the size the allocator maps apart and unmaps on release.
    s.printer.pending.reserve(kGatheredLines + kPrinterChunk);
  }
}

}  // namespace

void PrintLineEnd(Session& s) {
  // Two bytes, where an append would cost a call.
  ClosedPending(s).push_back('\r');
  s.printer.pending.push_back('\n');
  HandOverLongLine(s);
  EndLine(s);
}

void PrintFormedLine(Session& s, std::string_view line_and_end, int controls) {
  ClosedPending(s);
  PrinterState& p = s.printer;
  std::string_view text = line_and_end.substr(0, line_and_end.size() - 2);
  // Neither wrapped nor handed over before its end: as PrintText and
  // PrintLineEnd leave it.
  int printable = static_cast<int>(text.size()) - controls;
  if (FitsLine(p, printable) && p.pending.size() + line_and_end.size() - p.settled < kPrinterChunk) {
    p.pending.append(line_and_end.data(), line_and_end.size());
    EndLine(s);
    return;
  }
  PrintText(s, text);
  PrintLineEnd(s);
}

ColumnLine::ColumnLine(int mode) {
  // Blanks where the pieces may stand; a figure writes its own room past them.
  std::memset(bytes_, ' ', Byte(kLastColumn) + 1);
  bytes_[0] = '\x1b';
  bytes_[1] = '!';
  bytes_[2] = static_cast<char>(mode);
}

bool ColumnLine::Print(Session& s) {
  // The "!" and the columns after the mode byte.
  int printable = static_cast<int>(end_) - 2;
  if (s.printer.column != 1 || !FitsLine(s.printer, printable) ||
      static_cast<unsigned char>(bytes_[2]) >= 32)
    return false;
  bytes_[end_] = '\r';
  bytes_[end_ + 1] = '\n';
  PrintFormedLine(s, std::string_view(bytes_, end_ + 2), 2);
  return true;
}

PrinterText& PrinterText::TabAfterPrinting(int n) {
  Print();
  PrintTab(s_, n);
  // The text goes on after the tab.
  start_ = s_.printer.pending.size();
  controls_ = 0;
  controls_unknown_ = false;
  return *this;
}

void PrinterText::PrintLine() {
  PrinterState& p = s_.printer;
  size_t length = this->length();
  int printable = controls_unknown_ ? -1 : static_cast<int>(length) - controls_;
  // A line that fits and that is no longer than a printer's chunk, as
  // nearly every one, goes with its line end as it stands.
  if (printable >= 0 && FitsLine(p, printable) && start_ + length + 2 - p.settled < kPrinterChunk) {
    text_.Append("\r\n");
    text_.Flushed();
    EndLine(s_);
    return;
  }
  Print();
  PrintLineEnd(s_);
}

char* FormedLines::MoreRoom() {
  // Room is added in steps of this many bytes, a few dozen lines: the
  // room's bytes are cleared as they are added, and a clearing of a step
  // this small goes by wide stores.
  constexpr size_t kRoomStep = 1024;
  PrinterState& p = s_.printer;
  size_t used;
  if (next_ == nullptr) {
    // A line that PrintFormedLine would not print as it stands (the
    // printer past column 1, a line not yet ended nearly a chunk long) is
    // printed the other way, and so is every line to a device, which takes
    // each line as it ends.
    ClosedPending(s_);  // another's room
    if (p.column != 1 || p.pending.size() - p.settled + kLongestLine >= kPrinterChunk ||
        !s_.env.printer->IsPlainFile())
      return nullptr;
    p.open_room = this;
    used = p.pending.size();
    // As much as EndLine keeps for the lines it gathers, so that the room
    // rarely moves.
    p.pending.reserve(kGatheredLines + kPrinterChunk);
  } else {
    used = static_cast<size_t>(next_ - p.pending.data());
  }
  p.pending.resize(used + kRoomStep);
  next_ = p.pending.data() + used;
  end_ = p.pending.data() + p.pending.size();
  // Where EndLine hands the gathered lines over: compared, never written.
  hand_over_at_ = p.pending.data() + kGatheredLines;
  return next_;
}

void FormedLines::Close() {
  if (next_ == nullptr) return;
  PrinterState& p = s_.printer;
  p.pending.resize(static_cast<size_t>(next_ - p.pending.data()));
  p.settled = p.pending.size();
  next_ = nullptr;
  if (p.open_room == this) p.open_room = nullptr;
}

void FormedLines::HandOver() {
  // As EndLine hands a plain file its gathered lines.
  Close();
  FlushPrinter(s_);
}

void HandOverSettledLines(Session& s) {
  ClosedPending(s);
  if (s.printer.faulty || !s.env.printer->IsPlainFile()) return;
  HandOver(s, s.printer.settled);
}

void PrintMode(Session& s, int mode) {
  const char escape[] = {'\x1b', '!', static_cast<char>(mode)};
  PrintText(s, std::string_view(escape, sizeof escape));
}

void PrintFormFeed(Session& s) { Emit(s, "\f"); }

namespace {

// A busy printer is asked again after waits of at most this long, so that a
// stop signal and the screen are never kept waiting.
constexpr int kBusyWaitMilliseconds = 100;

}  // namespace

namespace {

// Takes what reached the printer off the front of the pending bytes.
void Consume(PrinterState& p, size_t written) {
  p.pending.erase(0, written);
  p.settled -= std::min(p.settled, written);
}

// Hands the first `count` pending bytes to the device.
void HandOver(Session& s, size_t count) {
  ClosedPending(s);
  PrinterState& p = s.printer;
  bool screen_current = false;
  while (count > 0) {
    CheckInterrupt(s);
    size_t written = 0;
    int code = s.env.printer->Write(p.pending.data(), count, &written);
    Consume(p, written);
    count -= written;
    if (code == 0 && count > 0) {
      // The printer is slow or away: the operator sees where the run stands
      // while it waits, and a screen to repaint (after fg, or in a window
      // grown large enough) is repainted at once.
      s.console.Refresh(!screen_current);
      screen_current = true;
      code = s.env.printer->WaitUntilReady(kBusyWaitMilliseconds);
    }
    if (code != 0) {
      s.printer.faulty = true;
      HandleError(s, code, s.printer.location, "printing on " + s.env.printer->FailureReason());
      screen_current = false;
    }
  }
  s.printer.faulty = false;
}

// Waits until the printer has taken all it was handed, as HandOver waits
// on a busy printer; one that fails meanwhile goes to the error handler and,
// after the operator's key, gets what it lost again.
void WaitUntilTaken(Session& s) {
  bool screen_current = false;
  while (s.env.printer->NotTaken() > 0) {
    CheckInterrupt(s);
    s.console.Refresh(!screen_current);
    screen_current = true;
    int code = s.env.printer->WaitUntilTaken(kBusyWaitMilliseconds);
    if (code != 0) {
      s.printer.faulty = true;
      HandleError(s, code, s.printer.location, "printing on " + s.env.printer->FailureReason());
      screen_current = false;
    }
  }
  s.printer.faulty = false;
}

}  // namespace

void FlushPrinter(Session& s) { HandOver(s, ClosedPending(s).size()); }

void FlushPrinterToPaper(Session& s) {
  ClosedPending(s);
  FlushPrinter(s);
  WaitUntilTaken(s);
}

size_t FinishPrinting(Session& s) {
  std::string& pending = s.printer.pending;
  auto stopped = [&] { return s.env.interrupts->Pending() != 0; };
  // A printer that failed last time would only make the end wait again.
  int code = s.printer.faulty ? kDeviceFault : 0;
  // A stop signal does not wait for the printer; but the lines gathered for
  // a plain file are those a device would have taken already, and writing
  // them does not wait.
  if (code == 0 && stopped() && s.env.printer->IsPlainFile()) {
    while (s.printer.settled > 0 && code == 0) {
      size_t written = 0;
      code = s.env.printer->Write(pending.data(), s.printer.settled, &written);
      Consume(s.printer, written);
      if (written == 0) break;
    }
  }
  while (!pending.empty() && code == 0 && !stopped()) {
    size_t written = 0;
    code = s.env.printer->Write(pending.data(), pending.size(), &written);
    Consume(s.printer, written);
    if (code == 0 && !pending.empty()) code = s.env.printer->WaitUntilReady(kBusyWaitMilliseconds);
  }
  // Bytes handed over are paper once the printer took them.
  while (code == 0 && !stopped() && s.env.printer->NotTaken() > 0)
    code = s.env.printer->WaitUntilTaken(kBusyWaitMilliseconds);
  // What it has not taken by now is thrown away, so that the paper stops
  // where the run stopped and the count below is what never reached it.
  size_t dropped = pending.size() + s.env.printer->DropNotTaken();
  pending.clear();
  s.printer.settled = 0;
  if (dropped > 0)
    ReportFault(s, std::to_string(dropped) + " bytes not printed were dropped" +
                       (code != 0 ? " (" + s.env.printer->FailureReason() + ")" : ""));
  return dropped;
}

}  // namespace suite
