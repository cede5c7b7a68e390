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

// The 4-character group key of a sale's fields, as the variant forms it,
// as the number the card table compares (CardCodeNumber of the four
// characters). A field shorter than its place leaves blanks after it.
inline uint32_t GroupKeyNumber(const GroupVariant& variant, std::string_view card, std::string_view second_card,
                               std::string_view terminal, char location) {
  auto at = [](std::string_view field, size_t i) { return i < field.size() ? field[i] : ' '; };
  switch (variant.groups_by) {
    case GroupKind::kCard: return CardCodeNumber(card);
    case GroupKind::kSecondCard: return CardCodeNumber(second_card);
    case GroupKind::kTerminal: return CardCodeOfChars(' ', ' ', at(terminal, 0), at(terminal, 1));
    case GroupKind::kLocation: return CardCodeOfChars(' ', ' ', ' ', location);
  }
  return kFreeCardCode;
}
inline uint32_t GroupKeyNumber(const GroupVariant& variant, const Sale& sale) {
  return GroupKeyNumber(variant, sale.card, sale.second_card, sale.terminal, sale.location);
}
// Every sale of the queue asks: its fields are read where they lie.
inline uint32_t GroupKeyNumber(const GroupVariant& variant, const SaleInQueue& sale) {
  return GroupKeyNumber(variant, sale.card(), sale.second_card(), sale.terminal(), sale.location());
}

}  // namespace suite
