#include "audit/sales.h"

#include "scan/work_box.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/record_fields.h"

namespace suite {

const char* const kSalesFile = "VTAPLU.VTA";

void InitialiseSales(Session& s, SalesFiles files, const ConceptDirectory& concepts) {
  ShowWorkSystem(s, "TARVO-VENTAS ");
  ShowStepTitle(s, "Inicializando...     ");
  ShowWorkFile(s, "VTAPLU.VTA   ");
  ShowStatusLine(s, " Inicializando ventas de PLUs por tarjeta, favor de esperar...");
  files.cards.Write(1, std::string(kCardTableLength, ' '));
  if (concepts.concept_count <= 0) return;
  const Record zeros(kSalesRecordLength, '\0');
  // Records past the end of the concept file mirror no concept: no walk
  // ever reads them, so they are not written. The last first: the file
  // held in memory grows to its length once.
  if (concepts.walked > 0) files.sums.Write(concepts.walked, zeros);
  for (int64_t n = 1; n <= concepts.walked; ++n) {
    if (WorkProgressDue(n, concepts.walked)) ShowWorkProgress(s, n, concepts.concept_count);
    files.sums.Write(n, zeros);
  }
}

namespace {

// The line's start: the record, the PLU and the item text; the caller
// adds why the sale is not counted and prints it. The figures of the
// diagnostic lines (the record number, the quantity, the pointer) are each
// "#####", the text around them apart: ">>> REGISTRO: #####" writes its
// text, then what "#####" writes.
PrinterText& DiagnosticStart(PrinterText& line, const Picture& figure, const Sale& sale) {
  return line.Mode(4)
      .Text(">>> REGISTRO: ")
      .Figure(figure, static_cast<double>(sale.record_number))
      .Text("  PLU ")
      .Text(sale.plu)
      .Text("  ")
      .Text(sale.item_text);
}

// The line of a sale whose PLU the index does not know, the most common
// diagnostic line, formed in one piece: what DiagnosticStart, the quantity
// and the reason print, for a record number and a quantity that the short
// way of whole figures writes (WriteWholeFigure). The line has no tab: its
// bytes below 32 are the mode's two and those of its texts. False, with
// nothing printed, for any other.
bool PrintUnknownPluLine(Session& s, const Sale& sale) {
  static constexpr char kStart[] = "\x1b!\x04>>> REGISTRO: ";
  static constexpr char kPlu[] = "  PLU ";
  static constexpr char kReason[] = "  * PLU NO TIENE RECETA\r\n";
  constexpr size_t kText = 16;  // at most, of the PLU and of the item text
  if (sale.plu.size() > kText || sale.item_text.size() > kText) return false;
  char line[sizeof kStart + sizeof kPlu + 2 * kText + 2 + sizeof kReason + 2 * kShortFieldRoom];
  char* p = line;
  // The pieces are a few bytes each: copied in line, without a call.
  auto copy = [&p](const char* bytes, size_t n) {
    GatheredText::Copy(p, bytes, n);
    p += n;
  };
  copy(kStart, sizeof kStart - 1);
  size_t written = WriteWholeFigure(5, static_cast<double>(sale.record_number), p);
  if (written == 0) return false;
  p += written;
  copy(kPlu, sizeof kPlu - 1);
  copy(sale.plu.data(), sale.plu.size());
  copy("  ", 2);
  copy(sale.item_text.data(), sale.item_text.size());
  written = WriteWholeFigure(5, sale.quantity, p);
  if (written == 0) return false;
  p += written;
  copy(kReason, sizeof kReason - 1);
  int controls = 2 + ControlBytes(sale.plu) + ControlBytes(sale.item_text);
  PrintFormedLine(s, std::string_view(line, static_cast<size_t>(p - line)), controls);
  return true;
}

}  // namespace

bool CountUnlinkedSale(Session& s, SumsAccumulator& sums, const PluIndex& index,
                       const ConceptDirectory& concepts, const Sale& sale, int slot, int64_t live) {
  // Read once for the lines of a queue whose PLUs the index does not know,
  // one a sale.
  static const Picture kFigure("#####");
  // A PLU the index does not know, as most of these are, needs no search.
  const Record* match = live == 0 ? nullptr : FindPlu(index, sale.plu);
  if (match == nullptr) {
    if (PrintUnknownPluLine(s, sale)) return true;
    PrinterText line(s);
    DiagnosticStart(line, kFigure, sale).Figure(kFigure, sale.quantity).Text("  * PLU NO TIENE RECETA");
    line.PrintLine();
    return true;
  }
  int64_t n = GetInt16(*match, 13);
  if (n == 0) {
    PrinterText line(s);
    DiagnosticStart(line, kFigure, sale)
        .Figure(kFigure, sale.quantity)
        .Text("  PTR ")
        .Figure(kFigure, 0.0)
        .Text("  * PTR PLU INCORRECTO");
    line.PrintLine();
    return true;
  }
  const ConceptEntry& concept = concepts.at(n);
  if (!concept.live) {
    PrinterText line(s);
    DiagnosticStart(line, kFigure, sale)
        .Figure(kFigure, sale.quantity)
        .Text("  CONCEPTO ")
        .Text(concept.code)
        .Text("  * CONCEPTO NO EXISTE");
    line.PrintLine();
    return true;
  }
  sums.AddQuantity(n, slot, sale.quantity);
  return false;
}

}  // namespace suite
