/*
 * Scans for a receipt printer command; when none turns up, even in empty input, the answer is the
 * line printer.
 */
#include "viewer/printer_kind.h"

#include <cstddef>

namespace talview {

PrinterKind DetectPrinter(const std::string& bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    char c = bytes[i];
    char next = bytes[i + 1];
    if (c == '\x1b' && (next == 'i' || next == 'm')) return PrinterKind::kReceipt;
    if (c == '\x1d' && next == 'V') return PrinterKind::kReceipt;
    // The loop condition covers two bytes only, so the third is checked here.
    if (c == '\x1b' && next == '!' && i + 2 < bytes.size() && (bytes[i + 2] == 114 || bytes[i + 2] == 14))
      return PrinterKind::kReceipt;
  }
  return PrinterKind::kLine;
}

}  // namespace talview
