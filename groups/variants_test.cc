#include "groups/variants.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

// Each variant's key is the four characters its group is printed as, short
// fields padded with blanks, and compares as the card table's number of them.
TEST(GroupKeyNumber, EachVariantFormsItsFourCharacters) {
  Sale sale;
  sale.card = "VISA";
  sale.second_card = "MC";
  sale.terminal = "03";
  sale.location = 'B';
  struct Case { const GroupVariant* variant; const char* key; };
  for (Case c : {Case{&kTalsen2, "VISA"}, Case{&kTalsen3, "MC  "}, Case{&kTalsen4, "  03"},
                 Case{&kTalsen5, "   B"}, Case{&kTalsen6, "  03"}})
    EXPECT_EQ(GroupKeyNumber(*c.variant, sale), CardCodeNumber(c.key)) << c.variant->program_title;
  sale.terminal = "7";
  EXPECT_EQ(GroupKeyNumber(kTalsen4, sale), CardCodeNumber("  7 "));
  sale.terminal = "";
  EXPECT_EQ(GroupKeyNumber(kTalsen4, sale), kFreeCardCode);
}

}  // namespace
}  // namespace suite
