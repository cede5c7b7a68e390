#include "audit/sales.h"

#include <cstring>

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
  // ever reads them, so they are not written.
  for (int64_t n = 1; n <= concepts.walked; ++n) {
    if (WorkProgressDue(n, concepts.walked)) ShowWorkProgress(s, n, concepts.concept_count);
    files.sums.Write(n, zeros);
  }
}

namespace {

void PrintDiagnosticStart(Session& s, const Sale& sale) {
  PrintMode(s, 4);
  PrintText(s, FormatPicture(">>> REGISTRO: #####", static_cast<double>(sale.record_number)));
  PrintText(s, "  PLU " + std::string(sale.plu) + "  " + std::string(sale.item_text));
}

}  // namespace

bool CountUnlinkedSale(Session& s, SumsAccumulator& sums, const PluIndex& index,
                       const ConceptDirectory& concepts, const Sale& sale, int slot) {
  const Record* match = FindPlu(index, sale.plu);
  if (match == nullptr) {
    PrintDiagnosticStart(s, sale);
    PrintText(s, FormatPicture("#####", sale.quantity) + "  * PLU NO TIENE RECETA");
    PrintLineEnd(s);
    return true;
  }
  int64_t n = GetInt16(*match, 13);
  if (n == 0) {
    PrintDiagnosticStart(s, sale);
    PrintText(s, FormatPicture("#####  PTR #####", {sale.quantity, 0.0}) + "  * PTR PLU INCORRECTO");
    PrintLineEnd(s);
    return true;
  }
  const ConceptEntry& concept = concepts.at(n);
  if (!concept.live) {
    PrintDiagnosticStart(s, sale);
    PrintText(s, FormatPicture("#####", sale.quantity) + "  CONCEPTO " + concept.code +
                     "  * CONCEPTO NO EXISTE");
    PrintLineEnd(s);
    return true;
  }
  sums.Add(n, slot, sale.quantity, 0);
  return false;
}

}  // namespace suite
