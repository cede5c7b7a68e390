// The five group programs are one program over this table: what a group is,
// the titles, and the few steps in which they differ.
#pragma once

#include <string>
#include <string_view>

#include "scan/queue.h"
#include "scan/card_table.h"

namespace suite {

enum class GroupKind { kCard, kSecondCard, kTerminal, kLocation };

struct GroupVariant {
  const char* program_title;   // on the screen header
  GroupKind groups_by;
  bool receipts;               // TALSEN6: receipts per point of sale
  const char* report_title;
  int title_tab;
};

extern const GroupVariant kTalsen2, kTalsen3, kTalsen4, kTalsen5, kTalsen6;

// The variant of a program named TALSEN2 .. TALSEN6; nullptr for any other.
const GroupVariant* GroupVariantNamed(const std::string& program);

// The 4-character group key of a sale, as the variant forms it, as the
// number the card table compares (CardCodeNumber of the four characters).
// A field shorter than its place leaves blanks after it.
inline uint32_t GroupKeyNumber(const GroupVariant& variant, const Sale& sale) {
  auto at = [](std::string_view field, size_t i) { return i < field.size() ? field[i] : ' '; };
  switch (variant.groups_by) {
    case GroupKind::kCard: return CardCodeNumber(sale.card);
    case GroupKind::kSecondCard: return CardCodeNumber(sale.second_card);
    case GroupKind::kTerminal: return CardCodeOfChars(' ', ' ', at(sale.terminal, 0), at(sale.terminal, 1));
    case GroupKind::kLocation: {
      // Read as the one byte it is: the compiler would otherwise read four
      // bytes around the character just stored, which the processor cannot
      // take from the store and waits for.
      char location = static_cast<const volatile char&>(sale.location);
      return CardCodeOfChars(' ', ' ', ' ', location);
    }
  }
  return kFreeCardCode;
}

}  // namespace suite
