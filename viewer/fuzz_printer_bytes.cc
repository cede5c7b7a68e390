// Fuzz target: any bytes read as a line printer file and as a receipt
// printer file, page by page and as one roll, and shown as text. Nothing
// may crash, and every printed character must lie on a page of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewer/line_printer.h"
#include "viewer/printer_kind.h"
#include "viewer/receipt_printer.h"
#include "viewer/text_form.h"

namespace {

void Check(const talview::Printout& p) {
  for (const talview::Page& page : p.pages) {
    if (!(page.height > 0) || !(page.width > 0)) std::abort();
    for (const talview::PrintedChar& c : page.chars) {
      if (c.line < 0 || c.line >= page.lines || c.code < 32) std::abort();
    }
  }
  talview::TextForm(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  talview::DetectPrinter(bytes);
  Check(talview::ReadLinePrinter(bytes, talview::Sheet()));
  Check(talview::ReadReceiptPrinter(bytes, false));
  Check(talview::ReadReceiptPrinter(bytes, true));
  return 0;
}
