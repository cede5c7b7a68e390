#include "common/printer.h"

#include "common/error_handler.h"
#include "common/keys.h"

namespace suite {
namespace {

// Bytes gathered before they are handed to the device in one write.
constexpr size_t kPrinterChunk = 16 * 1024;

void Emit(Session& s, const std::string& bytes) {
  s.printer.pending += bytes;
  if (s.printer.pending.size() >= kPrinterChunk) FlushPrinter(s);
}

void Advance(Session& s, const std::string& text) {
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

void SetPrinterWidth(Session& s, int width) { s.printer.width = width; }

void PrintText(Session& s, const std::string& text) {
  // Wrapping is rare (the width is 150, the widest line 136), so the text is
  // counted first and sent whole unless it would pass the width.
  int printable = 0;
  for (unsigned char c : text) printable += c >= 32 ? 1 : 0;
  if (s.printer.column + printable - 1 <= s.printer.width) {
    s.printer.column += printable;
    Emit(s, text);
    return;
  }
  for (char c : text) {
    Advance(s, std::string(1, c));
    Emit(s, std::string(1, c));
  }
}

void PrintTab(Session& s, int n) {
  if (n < 1) n = 1;
  if (s.printer.column > n) {
    PrintLineEnd(s);
  }
  PrintText(s, std::string(static_cast<size_t>(n - s.printer.column), ' '));
}

void PrintLineEnd(Session& s) {
  Emit(s, "\r\n");
  s.printer.column = 1;
}

void PrintMode(Session& s, int mode) {
  PrintText(s, std::string{'\x1b', '!', static_cast<char>(mode)});
}

void PrintFormFeed(Session& s) { Emit(s, "\f"); }

void FlushPrinter(Session& s) {
  std::string& pending = s.printer.pending;
  while (!pending.empty()) {
    CheckInterrupt(s);
    size_t written = 0;
    int code = s.env.printer->Write(pending.data(), pending.size(), &written);
    pending.erase(0, written);
    if (code != 0)
      HandleError(s, code, s.printer.location,
                  FailedStep{"printing on", "LPT1", s.env.printer->LastSystemError()});
  }
}

}  // namespace suite
