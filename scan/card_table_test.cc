#include "scan/card_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace suite {
namespace {

// The card table as it was always kept: nine texts, searched one by one for
// the first entry that holds the code or is free, on every sale.
struct PlainCardTable {
  std::vector<std::string> codes;
  int Slot(const std::string& code, bool* taken) {
    *taken = false;
    if (code == "    ") return kOtherSlot;
    for (size_t k = 0; k < codes.size(); ++k) {
      if (codes[k] == code) return static_cast<int>(k) + 1;
      if (codes[k] == "    ") {
        codes[k] = code;
        *taken = true;
        return static_cast<int>(k) + 1;
      }
    }
    return kOtherSlot;
  }
};

// The remembered answers give what the plain search gives, sale after
// sale: from tables read back with holes and with a code twice, for codes
// that are new, held, blank, or met once the table is full, and for so many
// codes that their places in the table of answers are shared.
TEST(CardSlot, RememberedAnswersAreThoseOfThePlainSearch) {
  std::mt19937 random(9);
  const std::string letters("AB \x80\xff", 5);
  for (int round = 0; round < 300; ++round) {
    // Codes of a few bytes drawn from few characters: many repeat.
    size_t kinds = 1 + random() % (round % 3 == 0 ? 600 : 40);
    std::vector<std::string> pool;
    for (size_t i = 0; i < kinds; ++i) {
      std::string code(4, ' ');
      for (char& c : code) c = letters[random() % letters.size()];
      if (random() % 20 == 0) code = "    ";
      pool.push_back(code);
    }
    std::string record;
    for (int k = 0; k < 9; ++k) record += random() % 3 == 0 ? pool[random() % pool.size()] : "    ";
    if (round % 4 == 0) record = std::string(36, ' ');
    CardTable table = ParseCardTable(record);
    PlainCardTable plain;
    for (int k = 0; k < 9; ++k) plain.codes.push_back(record.substr(4 * static_cast<size_t>(k), 4));
    for (int sale = 0; sale < 2000; ++sale) {
      const std::string& code = pool[random() % pool.size()];
      bool taken = false, plain_taken = false;
      int slot = CardSlot(table, code, &taken);
      ASSERT_EQ(slot, plain.Slot(code, &plain_taken)) << "round " << round << ", sale " << sale;
      ASSERT_EQ(taken, plain_taken) << "round " << round << ", sale " << sale;
    }
    std::string expected;
    for (const std::string& code : plain.codes) expected += code;
    EXPECT_EQ(CardTableRecord(table), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace suite
