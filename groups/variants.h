// The five group programs are one program over this table: what a group is,
// the titles, and the few steps in which they differ.
#pragma once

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
// without an allocation: it is formed once per sale.
struct GroupKeyText {
  char bytes[4];
  std::string_view view() const { return std::string_view(bytes, 4); }
};
GroupKeyText GroupKey(const GroupVariant& variant, const Sale& sale);

}  // namespace suite
