#include "audit/sales.h"

#include <cstring>

#include "audit/work_box.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/record_fields.h"

namespace suite {

const char* const kSalesFile = "VTAPLU.VTA";
const char* const kCardTableFile = "TARJET.VTA";

Record CardTableRecord(const CardTable& table) {
  Record r;
  for (const std::string& code : table.codes) r += code;
  return r;
}

CardTable ParseCardTable(const Record& record) {
  CardTable t;
  Record r = record;
  r.resize(kCardTableLength, ' ');
  for (size_t k = 0; k < 9; ++k) t.codes[k] = r.substr(4 * k, 4);
  return t;
}

namespace {

// A code as the table holds it, four characters (blank-padded, cut), as
// one number: codes are compared once per sale and entry.
uint32_t CodeNumber(std::string_view code) {
  uint32_t n;
  if (code.size() >= 4) {
    std::memcpy(&n, code.data(), 4);
    return n;
  }
  char bytes[4] = {' ', ' ', ' ', ' '};
  for (size_t i = 0; i < code.size(); ++i) bytes[i] = code[i];
  std::memcpy(&n, bytes, 4);
  return n;
}

const uint32_t kFreeCode = CodeNumber("    ");

}  // namespace

int CardSlot(CardTable& table, std::string_view code, bool* taken) {
  *taken = false;
  uint32_t wanted = CodeNumber(code);
  // A sale without a card must not hold an entry: the next new card would
  // take the same entry and the two cards' sales would print as one.
  if (wanted == kFreeCode) return kOtherSlot;
  // The code (not blank) is not in a free entry: the match is tested
  // first, as a table once full is only ever searched.
  for (size_t k = 0; k < 9; ++k) {
    uint32_t held = CodeNumber(table.codes[k]);
    if (held == wanted) return static_cast<int>(k) + 1;
    if (held == kFreeCode) {
      table.codes[k].assign(reinterpret_cast<const char*>(&wanted), 4);
      *taken = true;
      return static_cast<int>(k) + 1;
    }
  }
  return kOtherSlot;
}

std::array<double, 10> SalesSums(const Record& record) {
  std::array<double, 10> sums{};
  for (size_t k = 0; k < 10; ++k) sums[k] = GetDouble(record, 8 * k + 1);
  return sums;
}

bool AnyPositive(const std::array<double, 10>& sums) {
  for (double v : sums)
    if (v > 0) return true;
  return false;
}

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
    ShowWorkProgress(s, n, concepts.concept_count);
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

bool CountSale(Session& s, SalesFiles files, CardTable& table, const PluIndex& index,
               const ConceptDirectory& concepts, const Sale& sale) {
  bool taken = false;
  int slot = CardSlot(table, sale.card, &taken);
  if (taken) files.cards.Write(1, CardTableRecord(table));
  // Most sales are of a PLU with a live concept: one probe finds its sums.
  // Any other takes the whole lookup, which prints why it is not counted.
  int64_t live = FindLiveConcept(index, sale.plu);
  if (live != 0) {
    files.sums.AddToDouble(live, 8 * static_cast<size_t>(slot) - 7, sale.quantity);
    return false;
  }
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
  files.sums.AddToDouble(n, 8 * static_cast<size_t>(slot) - 7, sale.quantity);
  return false;
}

}  // namespace suite
