#include "audit/consumption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <random>

#include "audit/consumption_report.h"
#include "audit/talsen.h"
#include "common/record_fields.h"
#include "common/run_record.h"
#include "scan/inventory.h"
#include "tests/support/fakes.h"
#include "fixtures/installation.h"
#include "tests/support/paper.h"

namespace suite {
namespace {

using testing::ConceptSpec;
using testing::FakeMachine;
using testing::InventoryBuilder;
using testing::ItemSpec;
using testing::QueueBuilder;

// Ingredient I (1010001), base recipe B whose line 4 is 0.5 of I, compound
// recipe C whose line 1 is 3 of B.
InventoryBuilder WorkedExampleInventory() {
  InventoryBuilder b;
  b.Dimensions({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10});
  b.Allowance(true);
  b.Ingredient({"1010001", "INGREDIENTE I"}).Ingredient({"1010002", "OTRO"});
  b.Ingredient({"3010001", "DESECHABLE"});
  b.BaseRecipe({"4010001", "B", true, 1, "",
                {{"1010002", 1}, {"1010002", 1}, {"1010002", 1}, {"1010001", 0.5f}}});
  b.CompoundRecipe({"5010001", "C", true, 1, "", {{"4010001", 3}}});
  return b;
}

struct ConsumptionTest : ::testing::Test {
  FakeMachine m;
  // Runs TALSEN with consumption only, decimal or whole/loose figures.
  int Run(const InventoryBuilder& b, const QueueBuilder& q, const std::string& parameters = "0101  ") {
    b.Write(m.dir.path());
    m.dir.Write("VENTAS.QUE", q.bytes());
    m.dir.Write("PARAME.QUE", parameters + std::string(122, '0'));
    return testing::RunForTest(m.session, RunTalsen);
  }
  double Slot(int64_t ingredient, int slot) {
    std::string v = m.dir.Read("VTAINS.VTA");
    return GetDouble(v, static_cast<size_t>((ingredient - 1) * 80 + 8 * (slot - 1) + 1));
  }
};

// Three cards take slots 1 to 3 with sales of a PLU without recipe; the
// fourth card buys 9 + 1 units of plu.
QueueBuilder TenUnitsOnSlot4(const std::string& plu) {
  QueueBuilder q;
  q.DateRecord("122226");
  for (const char* card : {"AAAA", "BBBB", "CCCC"}) q.Sale({"00000", '1', card});
  q.Sale({plu, '9', "DDDD"}).Sale({plu, '1', "DDDD"});
  return q;
}

TEST_F(ConsumptionTest, TheWorkedExample) {
  InventoryBuilder b = WorkedExampleInventory();
  ConceptSpec c{"6010001", "PLATO", "12345"};
  c.sections[0] = {{"1010002", 1}, {"5010001", 2}};
  c.allowances = {0, 10};
  c.sections[1] = {{"5010001", 2}};
  b.Concept(c);
  ASSERT_EQ(Run(b, TenUnitsOnSlot4("12345")), 0);
  // Section 1 line 2: 2 x 3 x 0.5 = 3, raised by 10 % in 4-byte reals, times 10 sold.
  double raised = static_cast<double>(3.3f) * 10;
  EXPECT_EQ(raised, 32.99999952316284);
  // Section 2's line adds exactly 30 on top.
  EXPECT_EQ(Slot(1, 4), raised + 30.0);
  EXPECT_EQ(Slot(1, 1), 0);
  // The other ingredient: section 1 line 1 (1 a unit, 0 %), then B's first
  // three lines through C, each 2 x 3 x 1 = 6 raised to 6.6 as a 4-byte
  // real, then the same three lines through section 2, not raised; added in
  // that order, as 8-byte sums.
  double raised6 = static_cast<double>(6.6f) * 10;
  double expected = 0;
  for (double add : {10.0, raised6, raised6, raised6, 60.0, 60.0, 60.0}) expected += add;
  EXPECT_EQ(Slot(2, 4), expected);
}

TEST_F(ConsumptionTest, TheAllowanceRaisesOnlySectionOneAndOnlyWithItsFlag) {
  struct Case { bool flag; int section; double slot4; };
  const Case cases[] = {
      {true, 1, static_cast<double>(1.1f) * 10}, {true, 2, 10}, {true, 3, 10}, {false, 1, 10},
  };
  for (const Case& c : cases) {
    InventoryBuilder b = WorkedExampleInventory();
    b.Allowance(c.flag);
    ConceptSpec concept{"6010001", "PLATO", "12345"};
    concept.sections[static_cast<size_t>(c.section - 1)] = {{"1010001", 1}};
    concept.allowances = {10};
    b.Concept(concept);
    ASSERT_EQ(Run(b, TenUnitsOnSlot4("12345")), 0);
    EXPECT_EQ(Slot(1, 4), c.slot4) << "flag " << c.flag << " section " << c.section;
  }
}

TEST_F(ConsumptionTest, ReturnsLowerConsumptionAndNegativeFiguresAreNeitherPrintedNorAdded) {
  InventoryBuilder b = WorkedExampleInventory();
  ConceptSpec plato{"6010001", "PLATO", "12345"};
  plato.sections[0] = {{"1010001", 2}};
  ConceptSpec sopa{"6010002", "SOPA", "22222"};
  sopa.sections[0] = {{"1010002", 1}};
  b.Concept(plato).Concept(sopa);
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale({"12345", '3', "VISA"})
      .Sale({"12345", '1', "AMEX", "-0001.00"})
      .Sale({"22222", '1', "VISA", "-0001.00"});  // only returned: not listed
  ASSERT_EQ(Run(b, q, "0100  "), 0);
  EXPECT_EQ(Slot(1, 1), 6);
  EXPECT_EQ(Slot(1, 2), -2);
  EXPECT_EQ(Slot(2, 1), -1);
  auto pages = testing::ReadPaper(m.printer.paper());
  ASSERT_EQ(pages.size(), 1u);
  const testing::Page& p = pages[0];
  EXPECT_EQ(p[9], std::string(" 1010001 INGREDIENTE I             ") + "     6.0" +
                      std::string(82, ' ') + "       6.0");
  EXPECT_EQ(p[11].substr(0, 21), " TOTAL:    1 INSUMOS ");
}

TEST_F(ConsumptionTest, AConceptSoldUnderTenCardsIsExpandedOnce) {
  InventoryBuilder b = WorkedExampleInventory();
  ConceptSpec c{"6010001", "PLATO", "12345"};
  c.sections[0] = {{"5010001", 2}};
  b.Concept(c);
  QueueBuilder q;
  q.DateRecord("122226");
  for (const char* card : {"C001", "C002", "C003", "C004", "C005", "C006", "C007", "C008", "C009",
                           "C010"})
    q.Sale({"12345", '1', card});
  ASSERT_EQ(Run(b, q), 0);
  EXPECT_EQ(m.files.reads("ABCMP001.ALM"), 1);  // the compound recipe: once, not ten times
  for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(Slot(1, slot), 3.0) << slot;
}

// A base recipe is resolved once and its lines kept: met again under
// another concept, through a compound recipe, with another multiplier and
// without the allowance, it adds what a fresh walk adds, and its lines
// whose ingredient is missing or not in use still add nothing.
TEST_F(ConsumptionTest, ABaseRecipeMetAgainAddsWhatItsFirstWalkAdded) {
  InventoryBuilder b = WorkedExampleInventory();
  b.Ingredient({"3010002", "BORRADO", false});
  b.BaseRecipe({"4010002", "B2", true, 1, "",
                {{"1010001", 2}, {"1010009", 1}, {"3010002", 1}, {"1010002", 0.25f}}});
  b.CompoundRecipe({"5010002", "C2", true, 1, "", {{"4010002", 2}}});
  ConceptSpec first{"6010001", "PLATO", "12345"};
  first.sections[0] = {{"4010002", 1}};
  first.allowances = {10};
  ConceptSpec second{"6010002", "SOPA", "22222"};
  second.sections[1] = {{"4010002", 3}, {"5010002", 1}};
  b.Concept(first).Concept(second);
  QueueBuilder q;
  q.DateRecord("122226").Sale({"12345", '2', "AAAA"}).Sale({"22222", '1', "AAAA"});
  ASSERT_EQ(Run(b, q), 0);
  EXPECT_EQ(Slot(1, 1), static_cast<double>(WithAllowance(2, 10)) * 2 + 6.0 + 4.0);
  EXPECT_EQ(Slot(2, 1), static_cast<double>(WithAllowance(0.25f, 10)) * 2 + 0.75 + 0.5);
  EXPECT_EQ(Slot(9, 1), 0);
  EXPECT_EQ(Slot(22, 1), 0);
}

// The expansion as the rules read: every code looked up where it stands,
// a base recipe's and a compound recipe's lines walked anew each time they
// are met; the additions in the order met.
class PlainExpansion {
 public:
  PlainExpansion(Inventory& inv, bool allowance) : inv_(inv), allowance_(allowance) {}
  Expansion Of(std::string_view concept) {
    out_.clear();
    const size_t starts[3] = {205, 315, 425};
    for (size_t k = 0; k < 3; ++k) {
      size_t i = 0;
      for (const auto& [code, quantity] : Lines(concept, starts[k], 10)) {
        float p = k == 0 ? GetFloat(concept, 535 + 4 * i) : 0.0f;
        ++i;
        if (code[0] < '4') Ingredient(code, quantity, p);
        else if (code[0] < '5') Base(code, quantity, p);
        else if (code[0] < '6') Compound(code, quantity, p);
      }
    }
    return out_;
  }

 private:
  static std::vector<std::pair<std::string_view, float>> Lines(std::string_view r, size_t first, size_t count) {
    std::vector<std::pair<std::string_view, float>> lines;
    for (size_t k = 0; k < count; ++k) {
      size_t at = first + 11 * k;
      if (r[at - 1] == ' ') break;
      lines.emplace_back(r.substr(at - 1, 7), GetFloat(r, at + 7));
    }
    return lines;
  }
  void Ingredient(std::string_view code, float a, float p) {
    std::string_view record;
    int64_t n = 0;
    if (LookUpIngredient(inv_, code, &record, &n)) out_.push_back({n, allowance_ ? WithAllowance(a, p) : a});
  }
  void Base(std::string_view code, float m, float p) {
    std::string_view record;
    int64_t n = 0;
    if (!LookUpBaseRecipe(inv_, code, &record, &n)) return;
    for (const auto& [line, quantity] : Lines(record, 51, 20)) Ingredient(line, m * quantity, p);
  }
  void Compound(std::string_view code, float m, float p) {
    std::string_view record;
    int64_t n = 0;
    if (!LookUpCompoundRecipe(inv_, code, &record, &n)) return;
    for (const auto& [line, quantity] : Lines(record, 51, 20)) {
      if (line[0] == '4') Base(line, m * quantity, p);
      else Ingredient(line, m * quantity, p);
    }
  }
  Inventory& inv_;
  bool allowance_;
  Expansion out_;
};

// Installations drawn at random: recipes that share base and compound
// recipes, lines whose codes find dead records, nothing, records past the
// file's end, codes with blanks and codes of every type, quantities of
// every kind. The pass keeps each recipe's lines resolved and applies an
// expansion to all the slots that sold at once: its expansions are the
// plain ones, and VTAINS.VTA holds, figure by figure, the additions of the
// plain expansions slot after slot.
TEST_F(ConsumptionTest, ResolvedRecipesAddWhatThePlainExpansionAdds) {
  for (int round = 0; round < 6; ++round) {
    std::mt19937 random(static_cast<unsigned>(40 + round));
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    auto code = [&](char type, int number) {
      char text[16];
      std::snprintf(text, sizeof text, "%c01%04d", type, number);
      return std::string(text);
    };
    // A code for a recipe line: mostly one that finds a record.
    auto line_code = [&](const std::string& types) {
      char type = types[pick(types.size())];
      switch (pick(12)) {
        case 0: return code(type, 90 + static_cast<int>(pick(20)));  // past the file
        case 1: return std::string(1, type) + "1 " + std::to_string(1 + pick(9));  // blanks inside
        case 2: return std::string("6010001");
        default: return code(type, 1 + static_cast<int>(pick(type == '1' ? 40 : 20)));
      }
    };
    auto quantity = [&]() {
      return pick(3) == 0 ? static_cast<float>(random() % 1000) / 7.0f : static_cast<float>(1 + pick(8)) / 4.0f;
    };
    InventoryBuilder b;
    b.Dimensions({1, 40, 1, 20, 1, 20, 1, 20, 1, 60, 1, 20});
    b.Allowance(round % 2 == 0);
    for (char type : {'1', '2', '3'})
      for (int n = 1; n <= (type == '1' ? 40 : 20); ++n)
        if (pick(8) != 0) b.Ingredient({code(type, n), "INSUMO", pick(6) != 0});
    for (int n = 1; n <= 20; ++n) {
      ItemSpec base{code('4', n), "BASE", pick(6) != 0};
      for (size_t k = 0, count = pick(8); k < count; ++k) base.lines.push_back({line_code("1231456"), quantity()});
      if (pick(7) != 0) b.BaseRecipe(base);
      ItemSpec compound{code('5', n), "COMPUESTA", pick(6) != 0};
      for (size_t k = 0, count = pick(6); k < count; ++k) compound.lines.push_back({line_code("441235"), quantity()});
      if (pick(7) != 0) b.CompoundRecipe(compound);
    }
    QueueBuilder q;
    q.DateRecord("122226");
    const char* const cards[] = {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF", "GGGG", "HHHH", "IIII", "JJJJ", "KKKK", "LLLL"};
    for (int n = 1; n <= 60; ++n) {
      char plu[8];
      std::snprintf(plu, sizeof plu, "%05d", 10000 + n);
      ConceptSpec c{code('6', n), "PLATO", plu, pick(8) != 0};
      for (auto& section : c.sections)
        for (size_t k = 0, count = pick(5); k < count; ++k) section.push_back({line_code("1234556"), quantity()});
      c.allowances = {0, 5, 12.5f, 2.5f, 100};
      b.Concept(c);
      for (size_t k = 0, sales = pick(6); k < sales; ++k)
        q.Sale({plu, static_cast<char>('1' + pick(9)), cards[pick(12)], pick(4) == 0 ? "00001.50" : "        "});
    }
    ASSERT_EQ(Run(b, q), 0) << round;

    // The plain expansions, with the files as the run left them.
    Inventory inv(m.session, ReadInventoryNames(m.session), 0, InventoryReads::kWalksAndLookups);
    Record control = inv.control.Read(1);
    inv.dimensions = ParseDimensionTable(control);
    inv.allowance = AllowanceFlag(control);
    PlainExpansion plain(inv, inv.allowance);
    ConceptExpander resolved(inv, inv.allowance);
    std::string sums = m.dir.Read("VTAPLU.VTA");
    std::string expected(m.dir.Read("VTAINS.VTA").size(), '\0');
    for (int64_t c = 1; c <= static_cast<int64_t>(sums.size() / 80); ++c) {
      std::string_view concept = inv.concepts.View(c);
      if (!IsLive(concept)) continue;
      Expansion expansion = plain.Of(concept);
      const Expansion& kept = resolved.Expand(concept);
      ASSERT_EQ(kept.size(), expansion.size()) << "round " << round << " concept " << c;
      for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].ingredient, expansion[i].ingredient) << round << " " << c << " " << i;
        ASSERT_EQ(kept[i].quantity, expansion[i].quantity) << round << " " << c << " " << i;
      }
      for (size_t slot = 0; slot < 10; ++slot) {
        double sold = GetDouble(sums, static_cast<size_t>((c - 1) * 80) + 8 * slot + 1);
        if (sold == 0) continue;
        for (const Addition& add : expansion) {
          size_t at = static_cast<size_t>((add.ingredient - 1) * 80) + 8 * slot;
          ASSERT_LT(at, expected.size());
          PutDouble(&expected[at], GetDouble(expected, at + 1) + static_cast<double>(add.quantity) * sold);
        }
      }
    }
    EXPECT_EQ(m.dir.Read("VTAINS.VTA"), expected) << "round " << round;
  }
}

// Each figure of VTAINS.VTA receives the additions of the expansions in
// their order, slot after slot, whatever the units sold: every slot or a
// few, returns, -0, values that are not numbers or infinite, sums near the
// largest real. The records held in memory are changed in place, a pair of
// figures at a time; through the file each figure is added on its own.
TEST_F(ConsumptionTest, EveryFigureTakesItsAdditionsAsSlotAfterSlot) {
  InventoryBuilder b = WorkedExampleInventory();
  ConceptSpec first{"6010001", "PLATO", "11111"};
  first.sections[0] = {{"1010002", 1.5f}, {"5010001", 2}, {"3010001", 0.1f}};
  first.allowances = {0, 10, 3};
  ConceptSpec second{"6010002", "SOPA", "22222"};
  second.sections[1] = {{"4010001", 0.3f}, {"1010001", 7}};
  ConceptSpec third{"6010003", "POSTRE", "33333"};
  // An infinite quantity: a slot that did not sell must not take it times 0.
  third.sections[2] = {{"1010001", 1e30f}, {"1010002", -2}, {"3010001", std::numeric_limits<float>::infinity()}};
  b.Concept(first).Concept(second).Concept(third);
  b.Write(m.dir.path());
  const double kSpecial[] = {-0.0, 1, -3, 0.1, 2.5, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             1.7e308, 5e-324};
  std::mt19937 random(2027);
  for (int round = 0; round < 40; ++round) {
    std::string sums(3 * 80, '\0');
    for (size_t at = 0; at < sums.size(); at += 8) {
      double sold = 0;
      switch (random() % (round % 2 == 0 ? 8 : 3)) {
        case 0: sold = 0; break;
        case 1: sold = kSpecial[random() % 10]; break;
        default: sold = static_cast<double>(static_cast<int>(random() % 2001) - 1000) / 8; break;
      }
      PutDouble(&sums[at], sold);
    }
    std::map<Caching, std::string> left;
    for (Caching caching : {Caching::kInMemory, Caching::kDirect}) {
      m.dir.Write("VTAPLU.VTA", sums);
      m.dir.Write("VTAINS.VTA", "");
      Inventory inv(m.session, ReadInventoryNames(m.session), 0, InventoryReads::kWalksAndLookups);
      Record control = inv.control.Read(1);
      inv.dimensions = ParseDimensionTable(control);
      inv.allowance = AllowanceFlag(control);
      ConceptDirectory concepts;
      concepts.concept_count = inv.dimensions.ConceptCount();
      concepts.walked = WalkedConceptCount(inv, concepts.concept_count);
      RecordFile sold(m.session, "VTAPLU.VTA", 80, OpenMode::kReadWrite, 0, Caching::kInMemory);
      RecordFile consumption(m.session, "VTAINS.VTA", 80, OpenMode::kReadWrite, 0, caching);
      ComputeConsumption(m.session, inv, concepts, ConsumptionFiles{sold, consumption});
      consumption.Close();
      left[caching] = m.dir.Read("VTAINS.VTA");
      if (caching == Caching::kDirect) continue;
      // The additions one by one, from the expansions of the rules.
      PlainExpansion plain(inv, inv.allowance);
      std::string expected(left[caching].size(), '\0');
      for (int64_t c = 1; c <= 3; ++c)
        for (size_t slot = 0; slot < 10; ++slot) {
          double units = GetDouble(sums, static_cast<size_t>((c - 1) * 80) + 8 * slot + 1);
          if (units == 0) continue;
          for (const Addition& add : plain.Of(inv.concepts.View(c))) {
            size_t at = static_cast<size_t>((add.ingredient - 1) * 80) + 8 * slot;
            PutDouble(&expected[at], GetDouble(expected, at + 1) + static_cast<double>(add.quantity) * units);
          }
        }
      ASSERT_EQ(left[caching], expected) << "round " << round;
    }
    ASSERT_EQ(left[Caching::kDirect], left[Caching::kInMemory]) << "round " << round;
  }
}

TEST(WithAllowance, FourByteRealsOperationByOperation) {
  EXPECT_EQ(WithAllowance(3, 10), 3.3f);
  EXPECT_EQ(static_cast<double>(WithAllowance(3, 10)), 3.299999952316284);
  EXPECT_EQ(WithAllowance(7, 0), 7.0f);
  EXPECT_EQ(WithAllowance(0.1f, 7.5f), (100.0f + 7.5f) * 0.1f / 100.0f);
}

TEST(ConsumptionFigure, WholeLooseAndDecimal) {
  struct Case { double x, w; bool loose; bool total; const char* shown; };
  const Case cases[] = {
      {1875.0 / 750, 750, false, false, "     2.5"},
      {1875.0 / 750, 750, true, false, "   2/375"},
      {2.75, 2000, true, false, "     2.8"},      // loose 1500 > 999: decimal alone
      {3.3, 1, true, false, "   3/  0"},
      {3.6, 1, true, false, "   3/  1"},
      {4, 1, true, false, "   4/  0"},
      {2500.0 / 750, 750, true, true, "     3/250"},  // the row total of two slots of 1/500
      {12345.67, 1, false, true, "   12345.7"},
      {1234567.8, 1, false, false, "%1234567.8"},
      {1.999, 1000, true, false, "   1/999"},  // a loose part of 999 still fits
      {1.9995, 1000, true, false, "     2.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConsumptionFigure(c.x, c.w, c.loose, c.total), c.shown) << c.x << " W " << c.w;
}

TEST_F(ConsumptionTest, RecipeRulesAndMissingItems) {
  InventoryBuilder b = WorkedExampleInventory();
  b.Ingredient({"3010002", "BORRADO", false});
  b.CompoundRecipe({"5010002", "K", true, 1, "",
                    {{"5010001", 2}, {"6010001", 3}, {"4099999", 1}, {"3010002", 1}, {"1010002", 1}}});
  ConceptSpec c{"6010001", "PLATO", "12345"};
  // "7" adds nothing; "0" is an ingredient of the type 3 block; the list ends at
  // the first blank line.
  c.sections[0] = {{"7010001", 5}, {"0010001", 4}, {"5010002", 1}, {" ", 0}, {"1010001", 100}};
  b.Concept(c);
  QueueBuilder q;
  q.DateRecord("122226").Sale({"12345", '2', "AAAA"});
  ASSERT_EQ(Run(b, q), 0);
  // A compound line starting with "5" or "6" is taken as a type 3 ingredient
  // (5010002 and 6010001 are record 21 + 1 of the ingredient file's block 3).
  EXPECT_EQ(Slot(21, 1), 2 * 4.0 + 2 * (2.0 + 3.0));
  EXPECT_EQ(Slot(2, 1), 2 * 1.0);   // the ingredient line of K
  EXPECT_EQ(Slot(1, 1), 0);         // after the blank line: never read
  EXPECT_EQ(Slot(22, 1), 0);        // not in use
}

TEST_F(ConsumptionTest, NoIngredientsLeaveTheFileUntouchedAndACancelledPassIsStillReported) {
  {
    InventoryBuilder b = WorkedExampleInventory();
    b.Dimensions({0, 10, 0, 10, 0, 10, 1, 10, 1, 10, 1, 10});
    b.Concept({"6010001", "PLATO", "12345"});
    m.dir.Write("VTAINS.VTA", "old");
    ASSERT_EQ(Run(b, TenUnitsOnSlot4("12345")), 0);
    EXPECT_EQ(m.dir.Read("VTAINS.VTA"), "old");
    EXPECT_EQ(m.printer.paper().find("CONSUMO"), std::string::npos);  // only the diagnostics
  }
  {
    // A negative ingredient count (a damaged control record) clears and
    // lists nothing, but the sales are still expanded.
    InventoryBuilder b = WorkedExampleInventory();
    b.Dimensions({1, -10, 0, 10, 0, 10, 1, 10, 1, 10, 1, 10});
    ConceptSpec c{"6010001", "PLATO", "12345"};
    c.sections[0] = {{"1010001", 2}};
    b.Concept(c);
    m.printer = testing::RecordingPrinter();
    ASSERT_EQ(Run(b, TenUnitsOnSlot4("12345")), 0);
    EXPECT_EQ(Slot(1, 4), 20);
    EXPECT_EQ(m.printer.paper().find("CONSUMO"), std::string::npos);
  }
  {
    FakeMachine& fresh = m;
    fresh.printer = testing::RecordingPrinter();
    InventoryBuilder b = WorkedExampleInventory();
    ConceptSpec c{"6010001", "PLATO", "12345"};
    c.sections[0] = {{"1010001", 2}};
    b.Concept(c);
    ConceptSpec second{"6010002", "SEGUNDO", "22222"};
    second.sections[0] = {{"1010002", 1}};
    b.Concept(second);
    QueueBuilder q;
    q.DateRecord("122226").Sale({"12345", '1', "AAAA"}).Sale({"22222", '1', "AAAA"});
    b.Write(m.dir.path());
    // One stop check per concept in the index build finds no key (an empty
    // key is none), the pass's first takes "x" and goes on, its second
    // pauses on "P" and cancels on "C" before the second concept is added.
    fresh.keyboard.Type({"", "", "x", "P", "C"});
    m.dir.Write("VENTAS.QUE", q.bytes());
    m.dir.Write("PARAME.QUE", "0101  " + std::string(122, '0'));
    ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
    EXPECT_EQ(Slot(1, 1), 2);
    EXPECT_EQ(Slot(2, 1), 0);
    auto pages = testing::ReadPaper(m.printer.paper());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0][9].find("INGREDIENTE I"), std::string::npos);
    // The run ends normally, yet its record tells the station tools that
    // VTAINS.VTA holds part of the day.
    RunVerdict verdict = JudgeRunRecord(m.files);
    EXPECT_TRUE(verdict.record.ended);
    EXPECT_EQ(verdict.record.exit_status, 0);
    EXPECT_TRUE(verdict.record.consumption_cut_short);
    EXPECT_FALSE(verdict.whole) << verdict.account;
  }
}

TEST_F(ConsumptionTest, AShortParameterFileShowsABlankSelection) {
  InventoryBuilder b = WorkedExampleInventory();
  ConceptSpec c{"6010001", "PLATO", "12345"};
  c.sections[0] = {{"1010001", 2}};
  b.Concept(c);
  ASSERT_EQ(Run(b, TenUnitsOnSlot4("12345")), 0);
  m.dir.Write("PARAME.QUE", "0101");  // positions 5 and on are not in the file
  m.printer = testing::RecordingPrinter();
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  auto pages = testing::ReadPaper(m.printer.paper());
  ASSERT_EQ(pages.size(), 2u);  // after the diagnostic lines
  EXPECT_EQ(pages[1][6].substr(29, 4), "S:  ");
  EXPECT_EQ(pages[1][10].substr(1, 7), "1010001");
}

TEST_F(ConsumptionTest, ADamagedUnitsPerWholeFieldPrintsNoGarbage) {
  // Eight 0xFF bytes are a NaN: no figure of it is greater than 0. A W so
  // small that the figures overflow prints them in the overflow form.
  double nan;
  std::memset(&nan, 0xFF, sizeof nan);
  InventoryBuilder b;
  b.Dimensions({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10});
  b.Ingredient({"1010001", "DANADO", true, nan}).Ingredient({"1010002", "DIMINUTO", true, 1e-310});
  ConceptSpec taco{"6010001", "TACO", "11111"};
  taco.sections[0] = {{"1010001", 3}, {"1010002", 3}};
  b.Concept(taco);
  QueueBuilder q;
  q.DateRecord("122226").Sale({"11111", '1', "VISA"});
  for (const char* format : {"0111  ", "0101  "}) {
    m.printer = testing::RecordingPrinter();
    ASSERT_EQ(Run(b, q, format), 0);
    auto pages = testing::ReadPaper(m.printer.paper());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][9], " 1010001 DANADO                   ") << format;
    EXPECT_EQ(pages[0][10], " 1010002 DIMINUTO" + std::string(18, ' ') + "%Inf" + std::string(86, ' ') + "%Inf")
        << format;
  }
}

// Ingredients 1 to 5 of selections 5, 19 and 20, each consumed once on the
// card's slot; W of 750, 0 (taken as 1), -1 and 2000.
struct ReportCase {
  const char* selection;
  std::vector<std::string> listed;
};

TEST_F(ConsumptionTest, ReportSelectionFormsAndLayout) {
  const ReportCase cases[] = {
      // NEGATIVO is listed for its positive sum, though -1 for W leaves
      // every figure of its line blank.
      {"05", {"1010001", "1010003", "1010004"}},
      {"00", {"1010001", "1010002", "1010003", "1010004", "1010005"}},
      {"  ", {"1010001", "1010002", "1010003", "1010004", "1010005"}},
      {"19", {"1010002"}},
      {"20", {"1010005"}},
      {"21", {}},
  };
  for (const ReportCase& c : cases) {
    m.printer = testing::RecordingPrinter();
    InventoryBuilder b;
    b.Dimensions({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10});
    b.Ingredient({"1010001", "CARNE DE RES PARA TACOS DE BISTEC", true, 750, "00001"});
    b.Ingredient({"1010002", "QUESO", true, 0, "000000000000000000100"});
    b.Ingredient({"1010003", "TORTILLA", true, 2000, "00001"});
    b.Ingredient({"1010004", "NEGATIVO", true, -1, "00001"});
    b.Ingredient({"1010005", "SAL", true, 1, "00000000000000000001"});
    ConceptSpec taco{"6010001", "TACO", "11111"};
    taco.sections[0] = {{"1010001", 1875}, {"1010002", 3.5f}, {"1010003", 5500}, {"1010004", 4},
                        {"1010005", 3}};
    b.Concept(taco);
    QueueBuilder q;
    q.DateRecord("122226").Sale({"11111", '1', "VISA"});
    ASSERT_EQ(Run(b, q, std::string("0111") + c.selection), 0);
    auto pages = testing::ReadPaper(m.printer.paper());
    if (c.listed.empty()) {
      EXPECT_EQ(m.printer.paper(), "") << c.selection;
      continue;
    }
    ASSERT_EQ(pages.size(), 1u) << c.selection;
    const testing::Page& p = pages[0];
    ASSERT_EQ(p.size(), 66u);
    EXPECT_EQ(p[3].substr(9, 30), "CONSUMO DE INSUMOS POR TARJETA");  // tab 12, two left
    EXPECT_EQ(p[5].substr(29, 4), std::string("S:") + c.selection);
    EXPECT_EQ(p[7].substr(37, 4), "VISA");
    EXPECT_EQ(p[7].substr(117, 5), "OTROS");
    for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(p[9 + i].substr(1, 7), c.listed[i]);
    EXPECT_EQ(p[10 + c.listed.size()].substr(0, 21),
              " TOTAL:    " + std::to_string(c.listed.size()) + " INSUMOS ");
    if (std::string(c.selection) == "00") {
      EXPECT_EQ(p[9].substr(9, 25), "CARNE DE RES PARA TACOS D");
      EXPECT_EQ(p[9].substr(35, 8), "   2/375");     // slot 1 at paper columns 36-43
      EXPECT_EQ(p[9].substr(125, 10), "     2/375");  // the row total at 126-135
      EXPECT_EQ(p[10].substr(35, 8), "   3/  1");    // W of 0 is 1: 3.5 is 3 and 0.5 -> 1
      EXPECT_EQ(p[11].substr(35, 8), "     2.8");    // 2.75 with a loose part of 1500
      EXPECT_EQ(p[12], " 1010004 NEGATIVO                 ");  // no figure, still its line
      EXPECT_EQ(p[13].substr(35, 8), "   3/  0");
    }
  }
}

}  // namespace
}  // namespace suite
