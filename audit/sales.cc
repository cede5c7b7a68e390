#include "audit/sales.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

const uint32_t kFreeCode = CardCodeNumber("    ");

// Bit k set when entry k holds code: every sale asks it of all nine
// entries, four at a time where the processor compares four at once.
unsigned EntriesHolding(const std::array<uint32_t, 9>& numbers, uint32_t code) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(code));
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&numbers[0]));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&numbers[4]));
  auto bits = [&wanted](__m128i four) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))));
  };
  return bits(first) | bits(second) << 4 | static_cast<unsigned>(numbers[8] == code) << 8;
#else
  unsigned mask = 0;
  for (size_t k = 0; k < numbers.size(); ++k) mask |= static_cast<unsigned>(numbers[k] == code) << k;
  return mask;
#endif
}

}  // namespace

CardTable ParseCardTable(const Record& record) {
  CardTable t;
  Record r = record;
  r.resize(kCardTableLength, ' ');
  for (size_t k = 0; k < 9; ++k) {
    t.codes[k] = r.substr(4 * k, 4);
    t.numbers[k] = CardCodeNumber(t.codes[k]);
  }
  t.free_entries = EntriesHolding(t.numbers, kFreeCode);
  return t;
}

int CardSlot(CardTable& table, uint32_t wanted, bool* taken) {
  *taken = false;
  // A sale without a card must not hold an entry: the next new card would
  // take the same entry and the two cards' sales would print as one.
  if (wanted == kFreeCode) return kOtherSlot;
  // The first entry that holds the code or is free decides: the code (not
  // blank) is never both, and a table once full is only ever searched.
  unsigned holding = EntriesHolding(table.numbers, wanted);
  unsigned deciding = holding | table.free_entries;
  if (deciding == 0) return kOtherSlot;
  int k = __builtin_ctz(deciding);
  if ((holding >> k & 1) == 0) {
    table.free_entries &= ~(1u << k);
    table.numbers[static_cast<size_t>(k)] = wanted;
    table.codes[static_cast<size_t>(k)].assign(reinterpret_cast<const char*>(&wanted), 4);
    *taken = true;
  }
  return k + 1;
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
    if (n % kWorkProgressEvery == 0 || n == concepts.walked) ShowWorkProgress(s, n, concepts.concept_count);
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

bool CountUnlinkedSale(Session& s, SalesFiles files, const PluIndex& index,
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
  files.sums.AddToDouble(n, 8 * static_cast<size_t>(slot) - 7, sale.quantity);
  return false;
}

}  // namespace suite
