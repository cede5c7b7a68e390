#include "scan/sums_accumulator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/record_fields.h"
#include "common/session.h"
#include "fixtures/installation.h"
#include "scan/queue.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

// The records the sums are kept in: the group programs' (a code and a name,
// the ten quantities, then the ten amounts, kept or not) and TALSEN's (the
// ten quantities alone, added where they lie when the file is in memory).
struct Shape {
  const char* name;
  size_t record_length;
  SumsLayout layout;
};
const Shape kShapes[] = {
    {"Amounts", 189, {30, true, 110}},
    {"Quantities", 189, {30, false, 110}},
    {"QuantitiesAlone", 80, {1, false, 0}},
};

struct Case {
  Shape shape;
  Caching caching;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.shape.name << (c.caching == Caching::kDirect ? ", direct" : ", in memory");
}
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.shape.name) + (info.param.caching == Caching::kDirect ? "Direct" : "InMemory");
}
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Shape& shape : kShapes)
    for (Caching caching : {Caching::kInMemory, Caching::kDirect}) cases.push_back({shape, caching});
  return cases;
}

// Two records whose first quantity and first amount are already 0.1.
std::string TwoRecords(const Shape& shape) {
  Record r(shape.record_length, ' ');
  for (size_t c = 0; c < 10; ++c) {
    PutDouble(r, shape.layout.quantities_at + 8 * c, c == 0 ? 0.1 : 0.0);
    if (shape.record_length > 110) PutDouble(r, 110 + 8 * c, c == 0 ? 0.1 : 0.0);
  }
  return r + r;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SumsAccumulatorTest : public ::testing::TestWithParam<Case> {
 protected:
  const Shape& shape() const { return GetParam().shape; }
  RecordFile Open() {
    return RecordFile(m.session, "VTAPLU.VTA", shape().record_length, OpenMode::kReadWrite, 0,
                      GetParam().caching);
  }
  testing::FakeMachine m;
};

// Fewer additions than wait at once, as many, and many more, to three
// columns of one record in turn: each sum takes its additions in their order, to the bit, whether the
// scan ends and flushes or is cut short and flushes on its way out. Next to
// 1e15 the small values keep only some of their bits, differently in another
// order, and an addition lost shows too.
TEST_P(SumsAccumulatorTest, SumsGoBackBitForBitAlsoWhenTheScanIsCutShort) {
  const double values[] = {0.2, 1e15, 0.3, 0.7, -1e15, 0.1, 1e-3};
  const int columns[] = {1, 5, 10};
  const SumsLayout& layout = shape().layout;
  for (auto [count, cut_short] : {std::pair{3, false}, std::pair{8, false}, std::pair{61, false},
                                  std::pair{3, true}, std::pair{61, true}}) {
    SCOPED_TRACE(std::to_string(count) + (cut_short ? " cut short" : " to its end"));
    m.interrupts.signal = 0;
    m.dir.Write("VTAPLU.VTA", TwoRecords(shape()));
    double quantity[3] = {0.1, 0, 0}, amount[3] = {0.1, 0, 0};
    {
      RecordFile plus = Open();
      SumsAccumulator sums(plus, 2, layout);
      for (int i = 0; i < count; ++i) {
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
    size_t length = shape().record_length;
    ASSERT_EQ(bytes.size(), 2 * length);
    std::string second = bytes.substr(length);
    EXPECT_EQ(bytes.substr(0, length), TwoRecords(shape()).substr(0, length));  // not added to: untouched
    EXPECT_EQ(second.substr(0, layout.quantities_at - 1), std::string(layout.quantities_at - 1, ' '));
    for (size_t k = 0; k < 3; ++k) {
      size_t c = static_cast<size_t>(columns[k] - 1);
      double got = GetDouble(second, layout.quantities_at + 8 * c);
      EXPECT_TRUE(SameBits(got, quantity[k])) << got << " " << quantity[k];
      if (length < 110 - 1 + 80) continue;  // no amounts in the record
      double want_amount = layout.amounts ? amount[k] : (k == 0 ? 0.1 : 0.0);
      double got_amount = GetDouble(second, 110 + 8 * c);
      EXPECT_TRUE(SameBits(got_amount, want_amount)) << got_amount << " " << want_amount;
    }
  }
}

// Without a flush nothing reaches the file: neither a table's sums nor the
// additions still waiting.
TEST_P(SumsAccumulatorTest, TheDestructorAloneWritesNothing) {
  m.dir.Write("VTAPLU.VTA", TwoRecords(shape()));
  {
    RecordFile plus = Open();
    {
      SumsAccumulator sums(plus, 2, shape().layout);
      for (int i = 0; i < 5; ++i) sums.Add(1 + i % 2, 1 + i, 1.5, 2.5);
    }
    EXPECT_EQ(plus.Read(1) + plus.Read(2), TwoRecords(shape()));
    plus.Close();
  }
  EXPECT_EQ(m.dir.Read("VTAPLU.VTA"), TwoRecords(shape()));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SumsAccumulatorTest, ::testing::ValuesIn(Cases()), NameOf);

// The scan of a long queue, stopped by a signal while it counts: the stop
// is met when the scan reads its next window of the queue and ends the scan
// with the signal's status, not with a terminate; the sums of a file not
// held in memory, written on the way out with the signal still pending,
// hold every sale counted before it.
TEST(SumsAccumulator, AStopDuringTheScanLeavesTheSalesCountedInAFileNotHeldInMemory) {
  const Shape& shape = kShapes[0];
  testing::FakeMachine m;
  testing::QueueBuilder queue;
  for (int i = 0; i < 3000; ++i)
    queue.Sale(testing::SaleSpec{i % 2 ? "11112" : "11111", static_cast<char>('1' + i % 9)});
  m.dir.Write(kWorkingQueue, queue.bytes());
  m.dir.Write("VTAPLU.VTA", TwoRecords(shape));
  double want[2] = {0.1, 0.1};  // what the records held
  int counted = 0;
  {
    RecordFile plus(m.session, "VTAPLU.VTA", shape.record_length, OpenMode::kReadWrite, 0, Caching::kDirect);
    RecordFile sales(m.session, kWorkingQueue, kQueueRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead);
    QueueScan scan(m.session, sales);
    SumsAccumulator sums(plus, 2, shape.layout);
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
    double got = GetDouble(bytes, n * shape.record_length + shape.layout.quantities_at);
    EXPECT_TRUE(SameBits(got, want[n])) << got << " " << want[n];
  }
}

}  // namespace
}  // namespace suite
