// The five group programs are one program over this table: what a group is,
// the titles, and the few steps in which they differ.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "audit/queue.h"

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

// The 4-character group key of a sale, as the variant forms it, held
// without an allocation or a call: it is formed once per sale.
struct GroupKeyText {
  char bytes[4];
  std::string_view view() const { return std::string_view(bytes, 4); }
};
inline GroupKeyText GroupKey(const GroupVariant& variant, const Sale& sale) {
  GroupKeyText key{{' ', ' ', ' ', ' '}};
  // A field shorter than its place leaves blanks after it. A sale read from
  // the queue has its fields whole: copied in one piece of a known width.
  auto put = [&key](std::string_view field, size_t at, size_t width) {
    if (field.size() >= width)
      std::memcpy(key.bytes + at, field.data(), width);
    else
      std::memcpy(key.bytes + at, field.data(), field.size());
  };
  switch (variant.groups_by) {
    case GroupKind::kCard: put(sale.card, 0, 4); break;
    case GroupKind::kSecondCard: put(sale.second_card, 0, 4); break;
    case GroupKind::kTerminal: put(sale.terminal, 2, 2); break;
    case GroupKind::kLocation: key.bytes[3] = sale.location; break;
  }
  return key;
}

}  // namespace suite
