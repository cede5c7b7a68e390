#include "audit/diagnostic_lines.h"

#include <cstdint>
#include <cstring>

#include "common/whole_field.h"
#include "common/number_format.h"
#include "common/printer.h"

namespace suite {
namespace {

// Read once for all the lines of a run.
const Picture& FigurePicture() {
  static const Picture kFigure("#####");
  return kFigure;
}

// The line's start, for the general way: the record, the PLU and the item
// text, the quantity; the caller adds why the sale is not counted. The
// figures are each "#####", the text around them apart: ">>> REGISTRO: #####"
// writes its text, then what "#####" writes.
PrinterText& DiagnosticStart(PrinterText& line, const Sale& sale) {
  const Picture& figure = FigurePicture();
  return line.Mode(4)
      .Text(">>> REGISTRO: ")
      .Figure(figure, static_cast<double>(sale.record_number))
      .Text("  PLU ")
      .Text(sale.plu)
      .Text("  ")
      .Text(sale.item_text)
      .Figure(figure, sale.quantity);
}

// The queue's fields are 5 bytes of PLU and 8 of item text.
constexpr size_t kPluBytes = 5;
constexpr size_t kItemBytes = 8;

// PrintUnknownPluLine's line formed at once for the common shape: a PLU
// and an item text of the queue's widths, a record number of up to eight
// digits and a quantity that WriteLineFigure writes. Each piece is stored
// whole at its place, constant texts by blocks of fixed size whose excess
// the next piece covers; the line has no tab, and its bytes below 32 are
// the print mode's two and those of the PLU and the item text. False,
// with nothing printed, for any other sale. Formed in the room of `lines`
// when they take it, else apart and printed as a formed line.
bool PrintUnknownPluLineAtOnce(Session& s, const Sale& sale, FormedLines* lines) {
  // Each constant is padded to the block its copy stores.
  static constexpr char kStart[32] = "\x1b!\x04>>> REGISTRO: ";
  constexpr size_t kStartBytes = 17;
  static constexpr char kPlu[16] = "  PLU ";
  constexpr size_t kPluText = 6;
  static constexpr char kReason[32] = "  * PLU NO TIENE RECETA\r\n";
  constexpr size_t kReasonBytes = 25;
  const char* plu = sale.plu.data();
  const char* item = sale.item_text.data();
  if (sale.plu.size() != kPluBytes || sale.item_text.size() != kItemBytes || sale.record_number < 0 ||
      sale.record_number >= kEightDigitLimit)
    return false;
  // At most: the start, "%" and eight digits, PLU and item text with their
  // blanks, a quantity's kShortFieldRoom and the reason's block.
  constexpr size_t kMostBytes = kStartBytes + 9 + kPluText + kPluBytes + 2 + kItemBytes + kShortFieldRoom + sizeof kReason;
  static_assert(kMostBytes <= FormedLines::kLongestLine, "the room of formed lines holds the longest line");
  char apart[kMostBytes];
  // The room is asked for the most bytes of 32 and above a line can have.
  char* room = lines != nullptr ? lines->Room(static_cast<int>(kMostBytes - 2)) : nullptr;
  char* line = room != nullptr ? room : apart;
  std::memcpy(line, kStart, sizeof kStart);
  char* p = line + kStartBytes;
  p += WriteWholeField(5, static_cast<uint32_t>(sale.record_number), p);
  size_t quantity = WriteLineFigure(5, sale.quantity, p + kPluText + kPluBytes + 2 + kItemBytes);
  if (quantity == 0) return false;
  // "  PLU ", the PLU as two words of four that overlap, its two blanks,
  // the item text.
  std::memcpy(p, kPlu, sizeof kPlu);
  uint32_t plu_head, plu_tail;
  std::memcpy(&plu_head, plu, 4);
  std::memcpy(&plu_tail, plu + 1, 4);
  std::memcpy(p + kPluText, &plu_head, 4);
  std::memcpy(p + kPluText + 1, &plu_tail, 4);
  p += kPluText + kPluBytes;
  p[0] = ' ';
  p[1] = ' ';
  uint64_t item_bytes;
  std::memcpy(&item_bytes, item, 8);
  std::memcpy(p + 2, &item_bytes, 8);
  p += 2 + kItemBytes + quantity;
  std::memcpy(p, kReason, sizeof kReason);
  p += kReasonBytes;
  if (room != nullptr) {
    // Bytes below 32 move no column, and the line ends at column 1.
    lines->Took(static_cast<size_t>(p - line));
    return true;
  }
  // Bytes below 32 in the PLU or the item text, rare, are counted.
  int controls = 2;
  if ((ControlMarks(plu_head) | ControlMarks(plu_tail) | ControlMarks(item_bytes)) != 0)
    controls += ControlBytes(sale.plu) + ControlBytes(sale.item_text);
  PrintFormedLine(s, std::string_view(line, static_cast<size_t>(p - line)), controls);
  return true;
}

// Out of line: the line formed at once then needs no room for a
// PrinterText.
__attribute__((noinline)) void PrintUnknownPluLineInPieces(Session& s, const Sale& sale) {
  PrinterText line(s);
  DiagnosticStart(line, sale).Text("  * PLU NO TIENE RECETA");
  line.PrintLine();
}

}  // namespace

void PrintUnknownPluLine(Session& s, const Sale& sale, FormedLines* lines) {
  if (!PrintUnknownPluLineAtOnce(s, sale, lines)) PrintUnknownPluLineInPieces(s, sale);
}

void PrintNoPointerLine(Session& s, const Sale& sale) {
  PrinterText line(s);
  DiagnosticStart(line, sale).Text("  PTR ").Figure(FigurePicture(), 0.0).Text("  * PTR PLU INCORRECTO");
  line.PrintLine();
}

void PrintDeadConceptLine(Session& s, const Sale& sale, std::string_view concept_code) {
  PrinterText line(s);
  DiagnosticStart(line, sale).Text("  CONCEPTO ").Text(concept_code).Text("  * CONCEPTO NO EXISTE");
  line.PrintLine();
}

}  // namespace suite
