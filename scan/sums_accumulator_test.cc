#include "scan/sums_accumulator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "common/record_fields.h"
#include "common/session.h"
#include "fixtures/installation.h"
#include "scan/queue.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

// Records as the group programs keep them: a code and a name, the ten
// quantities, then the ten amounts.
constexpr size_t kRecordLength = 189;
constexpr SumsLayout kLayout{30, true, 110};
constexpr SumsLayout kQuantitiesOnly{30, false, 110};

// Two records whose first quantity and first amount are already 0.1.
std::string TwoRecords() {
  Record r(kRecordLength, ' ');
  for (size_t c = 0; c < 10; ++c) {
    PutDouble(r, kLayout.quantities_at + 8 * c, c == 0 ? 0.1 : 0.0);
    PutDouble(r, kLayout.amounts_at + 8 * c, c == 0 ? 0.1 : 0.0);
  }
  return r + r;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Many more additions than wait at once, to three columns of one record in
// turn: each sum takes its additions in their order, to the bit, whether the
// scan ends and flushes or is cut short and flushes on its way out, into a
// file held in memory or not. Next to 1e15 the small values keep only some
// of their bits, differently in another order, and an addition lost shows
// too.
TEST(SumsAccumulator, SumsGoBackBitForBitAlsoWhenTheScanIsCutShort) {
  const double values[] = {0.2, 1e15, 0.3, 0.7, -1e15, 0.1, 1e-3};
  const int columns[] = {1, 5, 10};
  for (Caching caching : {Caching::kInMemory, Caching::kDirect}) {
    for (bool amounts : {false, true}) {
      for (bool cut_short : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "direct " << (caching == Caching::kDirect) << " amounts "
                                          << amounts << " cut short " << cut_short);
        testing::FakeMachine m;
        m.dir.Write("VTAPLU.VTA", TwoRecords());
        double quantity[3] = {0.1, 0, 0}, amount[3] = {0.1, 0, 0};
        {
          RecordFile plus(m.session, "VTAPLU.VTA", kRecordLength, OpenMode::kReadWrite, 0, caching);
          SumsAccumulator sums(plus, 2, amounts ? kLayout : kQuantitiesOnly);
          for (int i = 0; i < 61; ++i) {
            double q = values[i % 7] * (i % 3 + 1);
            sums.Add(2, columns[i % 3], q, 2 * q + 1);
            quantity[i % 3] += q;
            amount[i % 3] += 2 * q + 1;
          }
          // Cut short by a stop signal, which every later check would meet.
          if (cut_short) m.interrupts.signal = SIGTERM;
          cut_short ? sums.FlushOnWayOut() : sums.Flush();
        }
        std::string bytes = m.dir.Read("VTAPLU.VTA");
        ASSERT_EQ(bytes.size(), 2 * kRecordLength);
        std::string first = bytes.substr(0, kRecordLength), second = bytes.substr(kRecordLength);
        EXPECT_EQ(first, TwoRecords().substr(0, kRecordLength));  // not added to: untouched
        EXPECT_EQ(second.substr(0, 29), std::string(29, ' '));
        for (size_t k = 0; k < 3; ++k) {
          size_t c = static_cast<size_t>(columns[k] - 1);
          double got = GetDouble(second, kLayout.quantities_at + 8 * c);
          double want_amount = amounts ? amount[k] : (k == 0 ? 0.1 : 0.0);
          double got_amount = GetDouble(second, kLayout.amounts_at + 8 * c);
          EXPECT_TRUE(SameBits(got, quantity[k])) << got << " " << quantity[k];
          EXPECT_TRUE(SameBits(got_amount, want_amount)) << got_amount << " " << want_amount;
        }
      }
    }
  }
}

// What is not flushed stays out of the file, held in memory or not.
TEST(SumsAccumulator, TheDestructorAloneWritesNothing) {
  for (Caching caching : {Caching::kInMemory, Caching::kDirect}) {
    testing::FakeMachine m;
    m.dir.Write("VTAPLU.VTA", TwoRecords());
    {
      RecordFile plus(m.session, "VTAPLU.VTA", kRecordLength, OpenMode::kReadWrite, 0, caching);
      {
        SumsAccumulator sums(plus, 2, kLayout);
        for (int i = 0; i < 20; ++i) sums.Add(1 + i % 2, 1 + i % 10, 1.5, 2.5);
      }
      EXPECT_EQ(plus.Read(1) + plus.Read(2), TwoRecords());
      plus.Close();
    }
    EXPECT_EQ(m.dir.Read("VTAPLU.VTA"), TwoRecords()) << static_cast<int>(caching);
  }
}

// The scan of a long queue, stopped by a signal while it counts: the stop
// is met when the scan reads its next window of the queue and ends the scan
// with the signal's status, not with a terminate; the sums of a file not
// held in memory, written on the way out with the signal still pending,
// hold every sale counted before it.
TEST(SumsAccumulator, AStopDuringTheScanLeavesTheSalesCountedInAFileNotHeldInMemory) {
  testing::FakeMachine m;
  testing::QueueBuilder queue;
  for (int i = 0; i < 3000; ++i) queue.Sale(testing::SaleSpec{i % 2 ? "11112" : "11111", static_cast<char>('1' + i % 9)});
  m.dir.Write(kWorkingQueue, queue.bytes());
  m.dir.Write("VTAPLU.VTA", TwoRecords());
  double want[2] = {0.1, 0.1};  // what the records held
  int counted = 0;
  {
    RecordFile plus(m.session, "VTAPLU.VTA", kRecordLength, OpenMode::kReadWrite, 0, Caching::kDirect);
    RecordFile sales(m.session, kWorkingQueue, kQueueRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead);
    QueueScan scan(m.session, sales);
    SumsAccumulator sums(plus, 2, kLayout);
    Sale sale;
    try {
      while (scan.Next(&sale)) {
        int64_t n = sale.plu == "11111" ? 1 : 2;
        sums.Add(n, 1, sale.quantity, 0);
        want[n - 1] += sale.quantity;
        if (++counted == 500) m.interrupts.signal = SIGTERM;
      }
      sums.Flush();
      ADD_FAILURE() << "the scan went on past the stop";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exit_code, kExitSignalBase + SIGTERM);
      sums.FlushOnWayOut();
    }
  }
  EXPECT_GT(counted, 500);   // the scan went on to the end of its window
  EXPECT_LT(counted, 3000);  // and stopped there
  std::string bytes = m.dir.Read("VTAPLU.VTA");
  for (size_t n : {0, 1}) {
    double got = GetDouble(bytes, n * kRecordLength + kLayout.quantities_at);
    EXPECT_TRUE(SameBits(got, want[n])) << got << " " << want[n];
  }
}

}  // namespace
}  // namespace suite
