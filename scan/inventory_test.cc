#include "scan/inventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/text_value.h"

#include "tests/support/fakes.h"
#include "fixtures/installation.h"

namespace suite {
namespace {

TEST(InventoryNames, DerivedNames) {
  EXPECT_EQ(ExiName("ABINS001.ALM"), "ABEXI001.ALM");
  EXPECT_EQ(SubName("ABINS001.ALM"), "ABSUB001.ALM");
  EXPECT_EQ(LccName("ABCON001.ALM"), "ABLCC001.ALM");
  EXPECT_EQ(LccName("ABCON1.ALM  "), "ABLCC1.ALM  ");
  EXPECT_EQ(FileNameOf("ABLCC1.ALM  "), "ABLCC1.ALM");
  EXPECT_EQ(ExiName("ABINS001.DAT"), "ABEXI001.ALM");  // always .ALM
}

TEST(ItemRecordNumber, FromTheDimensionTable) {
  testing::FakeMachine m;
  testing::InventoryBuilder b;
  b.Dimensions({2, 50, 3, 40, 1, 10, 2, 100, 1, 10, 1, 30});
  b.Ingredient({"1010001", "A"}).Ingredient({"2030007", "B"}).Ingredient({"3010001", "C"});
  b.BaseRecipe({"4020003", "R"}).CompoundRecipe({"5010010", "K"});
  b.Write(m.dir.path());
  Inventory inv(m.session, ReadInventoryNames(m.session));
  inv.dimensions = ParseDimensionTable(inv.control.Read(1));
  struct Case { const char* code; int64_t record; };
  std::string_view r;
  int64_t n = 0;
  for (Case c : {Case{"1010001", 1}, Case{"2030007", 187}, Case{"3010001", 221}}) {
    EXPECT_TRUE(LookUpIngredient(inv, c.code, &r, &n)) << c.code;
    EXPECT_EQ(n, c.record);
    EXPECT_EQ(GetText(r, 1, 7), c.code);
  }
  EXPECT_TRUE(LookUpBaseRecipe(inv, "4020003", &r, &n));
  EXPECT_EQ(n, 103);
  EXPECT_TRUE(LookUpCompoundRecipe(inv, "5010010", &r, &n));
  EXPECT_EQ(n, 10);
  // A code starting with "5" is looked up in the type 3 block.
  EXPECT_TRUE(LookUpIngredient(inv, "5010001", &r, &n));
  EXPECT_EQ(n, 221);
  // Unused records, numbers below 1 and past the end are missing.
  EXPECT_FALSE(LookUpIngredient(inv, "1010002", &r, &n));   // never filled: status 255
  EXPECT_FALSE(LookUpIngredient(inv, "1000000", &r, &n));   // record -49
  EXPECT_FALSE(LookUpIngredient(inv, "3019999", &r, &n));   // past the end
  EXPECT_FALSE(LookUpBaseRecipe(inv, "       ", &r, &n));
}

// Codes of seven characters whose last six are digits are read at once;
// any other takes the general reading of a text value. Both give what the
// values of characters 2-3 and 4-7 give, for codes typed wrongly too.
TEST(ItemRecordNumber, AsTheValuesOfItsParts) {
  auto by_values = [](std::string_view code) {
    auto part = [&code](size_t from, size_t width) {
      return from < code.size() ? code.substr(from, width) : std::string_view();
    };
    auto group = static_cast<int64_t>(std::trunc(TextValue(part(1, 2))));
    auto number = static_cast<int64_t>(std::trunc(TextValue(part(3, 4))));
    return 100 + (group - 1) * 40 + number;
  };
  for (const char* code : {"1010001", "2030007", "1999999", "10", "1", "", "       ", "1 2 3 4",
                           "10 0012", "1-10001", "1+20001", "1.50001", "101.5  ", "10-0003",
                           "1A10001", "101x001", "10100\xff" "1", "1 -1 -1", "X999999", "1010001 extra"})
    EXPECT_EQ(ItemRecordNumber(code, 100, 40), by_values(code)) << code;
  // Codes drawn at random, mostly digits, with the neighbours of the digits
  // and the other bytes codes hold anywhere in them.
  const char kBytes[] = "0123456789/: .-+\xff\xb0" "A";
  std::mt19937 random(8);
  for (int i = 0; i < 50000; ++i) {
    std::string code(random() % 3 == 0 ? random() % 9 : 7, '0');
    for (char& c : code) c = random() % 4 != 0 ? static_cast<char>('0' + random() % 10) : kBytes[random() % (sizeof kBytes - 1)];
    ASSERT_EQ(ItemRecordNumber(code, 100, 40), by_values(code)) << code;
  }
}

// The lookups of a pass answer what the lookups answer, the first time a
// record is asked and every time after: codes of every type drawn at
// random, finding live records, dead ones, none, records below 1 and past
// the end, the partial record a file may end with, codes with blanks and
// other bytes.
TEST(InventoryLookups, AnswerWhatTheLookupsAnswer) {
  testing::FakeMachine m;
  testing::InventoryBuilder b;
  b.Dimensions({2, 30, 1, 40, 3, 10, 2, 25, 1, 10, 1, 30});
  std::mt19937 random(27);
  auto code = [](char type, int group, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d%04d", type, group, number);
    return std::string(text);
  };
  for (int group = 1; group <= 3; ++group)
    for (int n = 1; n <= 30; ++n) {
      if (random() % 3 != 0) b.Ingredient({code('1' + static_cast<char>(random() % 3), group, n), "I", random() % 5 != 0});
      if (random() % 3 != 0) b.BaseRecipe({code('4', group, n), "B", random() % 5 != 0});
      if (random() % 3 != 0) b.CompoundRecipe({code('5', 1, n), "C", random() % 5 != 0});
    }
  b.Write(m.dir.path());
  // Each file ends with part of a record whose status byte says live.
  for (const char* name : {"ABINS001.ALM", "ABREC001.ALM", "ABCMP001.ALM"})
    m.dir.Write(name, m.dir.Read(name) + "1010001\x01");
  Inventory inv(m.session, ReadInventoryNames(m.session), 0, InventoryReads::kWalksAndLookups);
  inv.dimensions = ParseDimensionTable(inv.control.Read(1));
  InventoryLookups lookups(inv);
  const char kBytes[] = "0123456789 -.\xff";
  std::string_view found;
  int64_t n = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string c = code(static_cast<char>('0' + random() % 10), static_cast<int>(random() % 5), static_cast<int>(random() % 70));
    if (random() % 8 == 0) c[1 + random() % 6] = kBytes[random() % (sizeof kBytes - 1)];
    int64_t want = LookUpIngredient(inv, c, &found, &n) ? n : 0;
    ASSERT_EQ(lookups.Ingredient(c), want) << c;
    want = LookUpBaseRecipe(inv, c, &found, &n) ? n : 0;
    ASSERT_EQ(lookups.BaseRecipe(c), want) << c;
    want = LookUpCompoundRecipe(inv, c, &found, &n) ? n : 0;
    ASSERT_EQ(lookups.CompoundRecipe(c), want) << c;
  }
}

TEST(ControlRecord, CompanyNameAndAllowance) {
  Record control(512, ' ');
  EXPECT_EQ(CompanyName(control), std::string(35, ' '));
  control.replace(0, 3, "ABC");
  EXPECT_EQ(CompanyName(control), "ABC");
  EXPECT_FALSE(AllowanceFlag(control));
  control[284] = '1';
  EXPECT_TRUE(AllowanceFlag(control));
  PutInt16(control, 36 + 16, 3);  // D9
  PutInt16(control, 36 + 18, 7);  // D10
  EXPECT_EQ(ParseDimensionTable(control).ConceptCount(), 21);
}

}  // namespace
}  // namespace suite
