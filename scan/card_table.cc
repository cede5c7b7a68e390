#include "scan/card_table.h"

namespace suite {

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
  for (size_t k = 0; k < 9; ++k) {
    t.codes[k] = r.substr(4 * k, 4);
    t.numbers[k] = CardCodeNumber(t.codes[k]);
  }
  t.free_entries = CardEntriesHolding(t.numbers, kFreeCardCode);
  return t;
}

}  // namespace suite
