#include "audit/sales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "common/number_format.h"
#include "common/printer.h"
#include "common/record_fields.h"
#include "fixtures/installation.h"
#include "tests/support/fakes.h"
#include "tests/support/paper.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(CardSlot, NineCardsThenOtros) {
  CardTable t;
  bool taken = false;
  const char* cards[] = {"C001", "C002", "C003", "C004", "C005", "C006",
                         "C007", "C008", "C009", "C010", "C011"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(CardSlot(t, cards[i], &taken), i < 9 ? i + 1 : 10) << cards[i];
    EXPECT_EQ(taken, i < 9);
  }
  EXPECT_EQ(CardSlot(t, "C003", &taken), 3);
  EXPECT_FALSE(taken);
  EXPECT_EQ(CardTableRecord(t), "C001C002C003C004C005C006C007C008C009");
}

TEST(CardSlot, ASaleWithoutACardTakesNoEntry) {
  CardTable t;
  bool taken = true;
  EXPECT_EQ(CardSlot(t, "    ", &taken), 10);
  EXPECT_FALSE(taken);
  EXPECT_EQ(CardSlot(t, "VISA", &taken), 1);  // the next card gets the first entry alone
  EXPECT_EQ(CardSlot(t, "    ", &taken), 10);
}

TEST(CardSlot, AFreeEntryIsTakenWhereTheSearchMeetsIt) {
  // A table read back with a hole: the first free entry is taken, even by a
  // code held further on, as the table was always searched.
  CardTable t = ParseCardTable("VISA    AMEX");
  bool taken = false;
  EXPECT_EQ(CardSlot(t, "AMEX", &taken), 2);
  EXPECT_TRUE(taken);
  EXPECT_EQ(CardSlot(t, "AMEX", &taken), 2);
  EXPECT_FALSE(taken);
  // A code shorter than four characters is held blank-padded, so that the
  // record keeps its layout; no characters at all are no card.
  EXPECT_EQ(CardSlot(t, "MC", &taken), 4);
  EXPECT_EQ(CardSlot(t, "MC  ", &taken), 4);
  EXPECT_EQ(CardSlot(t, "", &taken), 10);
  EXPECT_EQ(CardTableRecord(t), "VISAAMEXAMEXMC  " + std::string(20, ' '));
}

struct CountFixture : ::testing::Test {
  FakeMachine m;
  RecordFile sums{m.session, "VTAPLU.VTA", 80, OpenMode::kReadWrite, 0, Caching::kInMemory};
  RecordFile cards{m.session, "TARJET.VTA", 36, OpenMode::kReadWrite, 0, Caching::kInMemory};
  CardTable table;
  PluIndex index;
  ConceptDirectory concepts;
  std::unique_ptr<SumsAccumulator> accumulator;

  void SetUp() override {
    concepts.concept_count = concepts.walked = 2;
    concepts.entries = {ConceptEntry{true, "6010001", "TACO", "11111"},
                        ConceptEntry{false, "6010002", "GONE", "22222"}};
    for (auto [plu, n] : {std::pair{"11111", 1}, std::pair{"22222", 2}, std::pair{"33333", 0}}) {
      Record r(14, ' ');
      PutText(r, 1, 5, plu);
      PutInt16(r, 13, static_cast<int16_t>(n));
      index.records.push_back(r);
    }
    RememberIndexAnswers(&index);
    // 11111 is counted by its remembered live concept, the others take the
    // whole lookup.
    RememberLiveConcepts(concepts, &index);
    InitialiseSales(m.session, SalesFiles{sums, cards}, concepts);
    accumulator = std::make_unique<SumsAccumulator>(sums, concepts.walked, kSalesSumsLayout);
    SetPrinterWidth(m.session, 150);  // as the report programs set it
  }
  // A sale as the scan hands it on: its record, with the quantity read.
  bool Count(const std::string& plu, double q, const std::string& card, int64_t record = 7) {
    testing::SaleSpec spec;
    spec.plu = plu;
    spec.card = card;
    spec.item_text = "ITEMTEXT";
    std::string bytes = testing::SaleRecord(spec);
    SaleInQueue s;
    s.record = bytes.data();
    s.SetRecordNumber(record);
    s.quantity = q;
    return CountSale(m.session, *accumulator, cards, table, index, concepts, s);
  }
};

TEST_F(CountFixture, SumsPerSlotAndTheThreeDiagnosticLines) {
  EXPECT_FALSE(Count("11111", 1, "VISA"));
  EXPECT_FALSE(Count("11111", 2.5, "VISA"));
  EXPECT_FALSE(Count("11111", 4, "    "));
  EXPECT_TRUE(Count("44444", 2.5, "AMEX", 12));   // no recipe; AMEX still takes slot 2
  EXPECT_TRUE(Count("33333", 1, "VISA", 13));     // the index points to record 0
  EXPECT_TRUE(Count("22222", 3, "VISA", 14));     // the concept is not in use
  accumulator->Flush();
  std::array<double, 10> s = SalesSums(sums.Read(1));
  EXPECT_EQ(s[0], 3.5);
  EXPECT_EQ(s[9], 4);
  EXPECT_EQ(SalesSums(sums.Read(2))[0], 0);
  EXPECT_EQ(cards.Read(1), "VISAAMEX" + std::string(28, ' '));
  FlushPrinter(m.session);
  auto pages = testing::ReadPaper(m.printer.paper());
  ASSERT_EQ(pages[0].size(), 3u) << ::testing::PrintToString(pages[0]);
  EXPECT_EQ(pages[0][0], ">>> REGISTRO:    12  PLU 44444  ITEMTEXT    3  * PLU NO TIENE RECETA");
  EXPECT_EQ(pages[0][1], ">>> REGISTRO:    13  PLU 33333  ITEMTEXT    1  PTR     0  * PTR PLU INCORRECTO");
  EXPECT_EQ(pages[0][2],
            ">>> REGISTRO:    14  PLU 22222  ITEMTEXT    3  CONCEPTO 6010002  * CONCEPTO NO EXISTE");
  EXPECT_EQ(testing::PrintModes(m.printer.paper()), (std::vector<int>{4, 4, 4}));
}

// The line of a sale of a PLU the index does not know, formed in one
// piece where it can be, prints what its pieces print: record numbers and
// quantities of every size (past the figure's five positions, past the
// short way's reach), halves, fractions a hair from a half, negative and
// no numbers; PLUs and item texts of every byte (those below 32 too) and
// length; from column 1 and further on, at widths where it wraps.
TEST_F(CountFixture, AnUnknownPlusLinePrintsWhatItsPiecesPrint) {
  const char kBytes[] = {'1', 'A', ' ', '\x1b', '\x00', '\x1f', '\xa4', '\xff'};
  FakeMachine pieces;
  SetPrinterWidth(pieces.session, 150);
  std::mt19937_64 random(10);
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += random() % 6 == 0 ? kBytes[random() % sizeof kBytes] : 'T';
    return t;
  };
  auto figure = [&]() {
    uint64_t bits = random();
    switch (bits % 6) {
      case 0: return static_cast<double>((bits >> 8) % 100000);
      case 1: return static_cast<double>((bits >> 8) % 3000000000);
      case 2: return static_cast<double>((bits >> 8) % 2000) / 4;
      case 3: return std::nextafter(static_cast<double>((bits >> 8) % 100) + 0.5, (bits & 1) ? 0.0 : 1e9);
      case 4: return -static_cast<double>((bits >> 8) % 1000) / 8;
      default: return (bits >> 8) % 2 ? std::nan("") : static_cast<double>((bits >> 8) % 1000) / 7;
    }
  };
  for (int i = 0; i < 20000; ++i) {
    int width = i % 7 == 0 ? 40 : i % 11 == 0 ? 60 : 150;
    std::string before = random() % 5 == 0 ? text(random() % 30) : "";
    std::string plu = text(random() % 10 == 0 ? random() % 20 : 5);
    std::string item = text(random() % 10 == 0 ? random() % 20 : 8);
    Sale sale;
    sale.plu = plu;
    sale.item_text = item;
    double record = figure();
    sale.record_number = std::isnan(record) ? 7 : static_cast<int64_t>(record);
    sale.quantity = figure();
    for (FakeMachine* machine : {&m, &pieces}) {
      SetPrinterWidth(machine->session, width);
      PrintText(machine->session, before);
    }
    EXPECT_TRUE(CountUnlinkedSale(m.session, *accumulator, index, concepts, sale, 1, 0));
    PrintMode(pieces.session, 4);
    PrintText(pieces.session, ">>> REGISTRO: " + FormatPicture("#####", static_cast<double>(sale.record_number)) +
                                  "  PLU " + plu + "  " + item + FormatPicture("#####", sale.quantity) +
                                  "  * PLU NO TIENE RECETA");
    PrintLineEnd(pieces.session);
    ASSERT_EQ(m.session.printer.column, pieces.session.printer.column) << i;
  }
  FlushPrinter(m.session);
  FlushPrinter(pieces.session);
  // Compared as a whole: a failure's message would print both papers.
  EXPECT_TRUE(m.printer.paper() == pieces.printer.paper());
}

}  // namespace
}  // namespace suite
