#include "scan/card_table.h"

namespace suite {

const char* const kCardTableFile = "TARJET.VTA";

Record CardTableRecord(const CardTable& table) {
  Record r;
  for (const std::string& code : table.codes) r += code;
  return r;
}

int SearchCardSlot(CardTable& table, uint32_t wanted, bool* taken) {
  *taken = false;
  int slot = kOtherSlot;
  // A sale without a card must not hold an entry: the next new card would
  // take the same entry and the two cards' sales would print as one.
  if (wanted != kFreeCardCode) {
    // The first entry that holds the code or is free decides: the code (not
    // blank) is never both, and a table once full is only ever searched.
    unsigned holding = CardEntriesHolding(table.numbers, wanted);
    unsigned deciding = holding | table.free_entries;
    if (deciding != 0) {
      int k = __builtin_ctz(deciding);
      if ((holding >> k & 1) == 0) {
        table.free_entries &= ~(1u << k);
        table.numbers[static_cast<size_t>(k)] = wanted;
        table.codes[static_cast<size_t>(k)].assign(reinterpret_cast<const char*>(&wanted), 4);
        *taken = true;
      }
      slot = k + 1;
    }
  }
  table.answers[CardAnswerPlace(wanted)] = CardTable::Answer{wanted, slot};
  return slot;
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
