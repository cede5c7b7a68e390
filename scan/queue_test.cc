#include "scan/queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "fixtures/installation.h"

namespace suite {
namespace {

using testing::FakeMachine;
using testing::QueueBuilder;
using testing::SaleSpec;

bool DateIsFound(const QueueBuilder& q, FakeMachine& m) {
  m.dir.Write("VENTAS.QUE", q.bytes());
  RecordFile queue(m.session, "VENTAS.QUE", 128, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  return CheckQueueDate(m.session, queue);
}

TEST(QueueDate, SearchOrderAndFallback) {
  {  // the only date record at 50 of a long queue: the second search finds it
    FakeMachine m;
    QueueBuilder q;
    q.FillTo(49).DateRecord("122226").FillTo(700);
    EXPECT_TRUE(DateIsFound(q, m));
  }
  {  // a bad date at 120 is found first and fails; record 1 decides
    FakeMachine m;
    QueueBuilder q;
    q.HeaderDate("122226").FillTo(49).DateRecord("010126").FillTo(119).DateRecord("132226");
    EXPECT_TRUE(DateIsFound(q, m));
  }
  {  // 30 February passes
    FakeMachine m;
    QueueBuilder q;
    q.DateRecord("023026");
    EXPECT_TRUE(DateIsFound(q, m));
  }
  {  // month 13 and no valid date in record 1: the message and one key
    FakeMachine m;
    m.keyboard.TypeText("x");
    QueueBuilder q;
    q.DateRecord("132226");
    EXPECT_FALSE(DateIsFound(q, m));
    EXPECT_EQ(m.session.console.Text(23, 1, 48), " La fecha de archivo VENTAS.QUE es incorrecta...");
    EXPECT_EQ(m.keyboard.waits(), 1);
  }
  {  // an empty queue
    FakeMachine m;
    EXPECT_FALSE(DateIsFound(QueueBuilder().HeaderDate("      "), m));
  }
  // A bad date at 50 is only met when the first search, 100 to 500, finds
  // nothing; a good date at 501 is met by neither.
  struct Case { int64_t good_at; bool found; };
  for (Case c : {Case{100, true}, Case{500, true}, Case{501, false}}) {
    FakeMachine m;
    m.keyboard.TypeText("x");
    QueueBuilder q;
    q.FillTo(49).DateRecord("132226").FillTo(c.good_at - 1).DateRecord("122226").FillTo(600);
    EXPECT_EQ(DateIsFound(q, m), c.found) << c.good_at;
  }
}

// What a test keeps of a sale: the scan's texts live only until its next
// record.
struct ScannedSale {
  int64_t record_number;
  double quantity;
  std::string plu, card;
};

std::vector<ScannedSale> Scan(FakeMachine& m, const QueueBuilder& q) {
  m.dir.Write("VENTAS.QUE", q.bytes());
  RecordFile queue(m.session, "VENTAS.QUE", 128, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  QueueScan scan(m.session, queue);
  std::vector<ScannedSale> sales;
  Sale sale;
  while (scan.Next(&sale))
    sales.push_back({sale.record_number, sale.quantity, std::string(sale.plu), std::string(sale.card)});
  return sales;
}

TEST(QueueScan, QuantitiesExclusionsAndTheEndMark) {
  FakeMachine m;
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale({"11111", '3', "AAAA", "00002.50"})   // 2.5
      .Sale({"11112", '3', "AAAA", "00000.00"})   // 3
      .Sale({"11113", '3', "AAAA", "0002.500"})   // no point at 66: 3
      .Sale({"11114", '1', "AAAA", "        ", 'V'})
      .Sale({"11115", '1', "AAAA", "        ", 'v'})
      .Sale({"91116", '1'})
      .Record('2')
      .Record('3')
      .Sale({"11117", '2', "BBBB"})
      .Record('5')
      .Sale({"11118", '1'});  // after the end mark: never read
  std::vector<ScannedSale> sales = Scan(m, q);
  ASSERT_EQ(sales.size(), 4u);
  EXPECT_EQ(sales[0].quantity, 2.5);
  EXPECT_EQ(sales[1].quantity, 3);
  EXPECT_EQ(sales[2].quantity, 3);
  EXPECT_EQ(sales[3].plu, "11117");
  EXPECT_EQ(sales[3].card, "BBBB");
  EXPECT_EQ(sales[3].record_number, 11);
  EXPECT_EQ(sales[0].record_number, 3);
  EXPECT_EQ(m.session.console.Text(13, 37, 42), "  0.12");  // the end mark, record 12 of 10000
}

// Every field is taken from its own positions, in the record as the scan
// hands it on and in the sale with its texts apart.
TEST(ReadSale, EachFieldAtItsPlace) {
  SaleSpec spec{"12345", '2', "CARD", "        ", ' ', "ITEMTEXT", "SEC2", 'L', "00118.30", "07"};
  std::string record = testing::SaleRecord(spec);
  SaleInQueue read;
  ASSERT_TRUE(ReadSale(record.data(), reinterpret_cast<uintptr_t>(record.data()) - 9 * 128, &read));
  Sale whole;
  ASSERT_TRUE(ReadSale(record, 9, &whole));
  for (const Sale& s : {read.Whole(SaleAmount::kRead), whole}) {
    EXPECT_EQ(s.record_number, 9);
    EXPECT_EQ(s.terminal, "07");
    EXPECT_EQ(s.plu, "12345");
    EXPECT_EQ(s.item_text, "ITEMTEXT");
    EXPECT_EQ(s.card, "CARD");
    EXPECT_EQ(s.second_card, "SEC2");
    EXPECT_EQ(s.location, 'L');
    EXPECT_EQ(s.quantity, 2);
    EXPECT_EQ(s.amount, 118.3);
  }
  EXPECT_EQ(read.plu().data(), record.data() + 30);  // read where it lies
}

TEST(QueueScan, ABlankTypeEndsTheScanAndTheFileEndDoesToo) {
  FakeMachine m;
  QueueBuilder q;
  q.Sale({"11111"}).Record(' ').Sale({"11112"});
  EXPECT_EQ(Scan(m, q).size(), 1u);
  FakeMachine m2;
  QueueBuilder q2;
  q2.Sale({"11111"}).Sale({"11112"});
  EXPECT_EQ(Scan(m2, q2).size(), 2u);
}

TEST(QueueScan, TheFigureShowsTheRecordWhereTheScanStopped) {
  // The figure is given only every 256 records while the scan runs; where
  // it stops, by the file's end or by an end mark, it must still show.
  struct Case {
    int64_t records;
    bool end_mark;
    const char* shown;
  };
  for (Case c : {Case{600, false, "  6.00"}, Case{511, true, "  5.12"}, Case{255, true, "  2.56"},
                 Case{512, false, "  5.12"}, Case{3, false, "  0.03"}}) {
    FakeMachine m;
    QueueBuilder q;
    q.FillTo(c.records);
    if (c.end_mark) q.Record('5').Sale({"11111"});
    Scan(m, q);
    EXPECT_EQ(m.session.console.Text(13, 37, 42), c.shown) << c.records;
  }
}

// A sale as a test keeps it: every field, copied out of the record.
struct SaleCopy {
  int64_t record_number;
  std::string terminal, plu, item_text, card, second_card;
  char location;
  double quantity, amount;
  std::string figure;  // the work box's figure when the sale came
  bool operator==(const SaleCopy& o) const {
    return record_number == o.record_number && terminal == o.terminal && plu == o.plu &&
           item_text == o.item_text && card == o.card && second_card == o.second_card &&
           location == o.location && quantity == o.quantity && amount == o.amount && figure == o.figure;
  }
};

SaleCopy CopyOf(FakeMachine& m, const Sale& s) {
  return {s.record_number, std::string(s.terminal), std::string(s.plu), std::string(s.item_text),
          std::string(s.card), std::string(s.second_card), s.location, s.quantity, s.amount,
          m.session.console.Text(13, 37, 42)};
}

// The scan as a plain walk: every record read by its number, the figure
// given before every 256th and where the walk stops. The last copy is the
// figure at the end.
std::vector<SaleCopy> WalkByNumber(FakeMachine& m, SaleAmount amount) {
  RecordFile queue(m.session, "VENTAS.QUE", 128, OpenMode::kReadOnly, 0, Caching::kDirect);
  std::vector<SaleCopy> sales;
  int64_t records = queue.WholeRecordCount();
  bool end_mark = false;
  for (int64_t n = 2; n <= records && !end_mark; ++n) {
    if (n % kWorkProgressEvery == 0) ShowWorkProgress(m.session, n, 10000);
    Record record = queue.Read(n);
    char type = record[8];
    Sale sale;
    if (type == '1') {
      if (ReadSale(record, n, &sale, amount)) sales.push_back(CopyOf(m, sale));
    } else if (type != '0' && type != '2' && type != '3') {
      ShowWorkProgress(m.session, n, 10000);
      end_mark = n != records;  // at the last record the walk's end shows it again
    }
  }
  if (!end_mark && records >= 2) ShowWorkProgress(m.session, records, 10000);
  sales.push_back({0, "", "", "", "", "", ' ', 0, 0, m.session.console.Text(13, 37, 42)});
  return sales;
}

std::vector<SaleCopy> ScanAll(FakeMachine& m, SaleAmount amount) {
  RecordFile queue(m.session, "VENTAS.QUE", 128, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  QueueScan scan(m.session, queue, amount);
  std::vector<SaleCopy> sales;
  Sale sale;
  while (scan.Next(&sale)) sales.push_back(CopyOf(m, sale));
  EXPECT_FALSE(scan.Next(&sale));  // an ended scan stays ended
  sales.push_back({0, "", "", "", "", "", ' ', 0, 0, m.session.console.Text(13, 37, 42)});
  return sales;
}

// The scan walks the records in memory from one stop to the next (a figure
// due, the end of what memory holds, the queue's end); the plain walk reads
// every record by number. Over queues of random records, across several
// read-ahead windows, with the bytes the scan tests damaged or odd, end
// marks anywhere (at a figure, at a window's edge, last) and a partial last
// record, both hand on the same sales, with the same figure shown at each.
TEST(QueueScan, TheWalkInMemoryHandsOnWhatAPlainWalkDoes) {
  std::mt19937 random(27);
  auto pick = [&random](const std::string& from) { return from[random() % from.size()]; };
  const std::string types = std::string("11111111110123") + " 5\x00\xff" + std::string(1, '\0');
  const std::string bytes = std::string("0123456789 .-+VvA9\x80\xff", 20) + std::string(1, '\0');
  for (int round = 0; round < 40; ++round) {
    int64_t records = 1 + static_cast<int64_t>(random() % 3500);
    if (round % 8 == 0) records = 1024 * (1 + round / 8) + round % 3;  // at a window's edge
    std::string queue(static_cast<size_t>(records) * 128, ' ');
    for (int64_t n = 2; n <= records; ++n) {
      char* r = &queue[static_cast<size_t>(n - 1) * 128];
      r[8] = random() % 50 == 0 ? pick(types.substr(11)) : pick(types.substr(0, 14));
      if (random() % 4 == 0) r[8] = '2';
      for (size_t p : {16, 17, 28, 29, 30, 31, 34, 36, 43, 60, 63, 65, 67, 69, 74, 76, 90, 93, 94, 97, 110})
        r[p] = random() % 3 == 0 ? pick(bytes) : static_cast<char>('0' + random() % 10);
      if (random() % 2) r[65] = '.';
      if (random() % 2) r[74] = '.';
    }
    // An end mark at a figure, at a window's edge or last, now and then.
    if (round % 5 == 1) queue[static_cast<size_t>(std::min<int64_t>(records, 512) - 1) * 128 + 8] = '5';
    if (round % 5 == 2) queue[static_cast<size_t>(std::min<int64_t>(records, 1025) - 1) * 128 + 8] = '\0';
    if (round % 5 == 3) queue[static_cast<size_t>(records - 1) * 128 + 8] = 'X';
    if (round % 3 == 0) queue.resize(queue.size() - random() % 127 - 1);  // cut short
    for (SaleAmount amount : {SaleAmount::kSkipped, SaleAmount::kRead}) {
      FakeMachine plain, scanned;
      plain.dir.Write("VENTAS.QUE", queue);
      scanned.dir.Write("VENTAS.QUE", queue);
      std::vector<SaleCopy> expected = WalkByNumber(plain, amount);
      std::vector<SaleCopy> got = ScanAll(scanned, amount);
      ASSERT_EQ(got.size(), expected.size()) << "round " << round;
      for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(got[i] == expected[i]) << "round " << round << ", sale " << i << " of record "
                                           << expected[i].record_number << ": " << got[i].figure << " "
                                           << expected[i].figure;
    }
  }
}

TEST(QueueScan, APartialLastRecordIsNotRead) {
  // Copied while the point of sale was writing: the last sale is cut short
  // after its PLU, its card code missing.
  FakeMachine m;
  QueueBuilder q;
  q.DateRecord("122226").Sale({"11111", '1', "AAAA"}).Sale({"11112", '1', "BBBB"});
  std::string cut = q.bytes().substr(0, q.bytes().size() - 60);
  m.keyboard.TypeText("x");
  m.dir.Write("VENTAS.QUE", cut);
  RecordFile queue(m.session, "VENTAS.QUE", 128, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  ASSERT_TRUE(CheckQueueDate(m.session, queue));
  QueueScan scan(m.session, queue);
  Sale sale;
  ASSERT_TRUE(scan.Next(&sale));
  EXPECT_EQ(sale.card, "AAAA");
  EXPECT_FALSE(scan.Next(&sale));
  // A date record cut short is no date record either.
  FakeMachine m2;
  m2.keyboard.TypeText("x");
  std::string date_cut = QueueBuilder().DateRecord("122226").bytes().substr(0, 200);
  m2.dir.Write("VENTAS.QUE", date_cut);
  RecordFile queue2(m2.session, "VENTAS.QUE", 128, OpenMode::kReadOnly, 0, Caching::kReadAhead);
  EXPECT_FALSE(CheckQueueDate(m2.session, queue2));
}

TEST(CopyQueue, RunsTheCopyWithTheScreenSavedAround) {
  FakeMachine m;
  m.session.console.Locate(5, 5);
  m.session.console.Print("keep");
  CopyQueue(m.session, {"COPY ORDER.QUE VENTAS.QUE"});
  ASSERT_EQ(m.shell.lines.size(), 1u);
  EXPECT_EQ(m.shell.lines[0], "COPY ORDER.QUE VENTAS.QUE");
  EXPECT_EQ(m.session.console.Text(5, 5, 8), "keep");
  EXPECT_EQ(m.session.console.row(), 8);  // the command's messages start on row 8
}

TEST(CopyQueue, OnlyAFailedCopyOfTheQueueMarksTheRunStale) {
  // TALSEN6 copies the queue first, then two files no report reads.
  const std::vector<std::string> commands = {"COPY A VENTAS.QUE", "COPY B", "COPY C"};
  struct Case { std::vector<std::string> failing; int status; };
  const Case cases[] = {{{}, kExitNormal}, {{"COPY A VENTAS.QUE"}, kExitStaleQueue},
                        {{"COPY B", "COPY C"}, kExitNormal}};
  for (const Case& c : cases) {
    FakeMachine m;
    m.shell.failing = c.failing;
    CopyQueue(m.session, commands);
    EXPECT_EQ(m.shell.lines, commands);  // a failure does not stop the others
    EXPECT_EQ(m.session.exit_status, c.status) << c.failing.size();
  }
}

TEST(CopyQueue, AWrongDateAfterAFailedCopyReportsTheMissingDate) {
  FakeMachine m;
  m.shell.failing = {"COPY ORDER.QUE VENTAS.QUE"};
  CopyQueue(m.session, {"COPY ORDER.QUE VENTAS.QUE"});
  EXPECT_EQ(OpenCheckedQueue(m.session, 12), nullptr);  // VENTAS.QUE missing: no date
  EXPECT_EQ(m.session.exit_status, kExitNoQueueDate);
}

}  // namespace
}  // namespace suite
