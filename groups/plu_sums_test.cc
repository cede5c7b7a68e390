#include "groups/plu_sums.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/record_fields.h"
#include "groups/plu_list.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

// Two PLU records whose first quantity and first amount are already 0.1.
std::string TwoRecords() {
  Record r(kPluRecordLength, ' ');
  for (size_t c = 0; c < 10; ++c) {
    PutDouble(r, kQuantitiesPosition + 8 * c, c == 0 ? 0.1 : 0.0);
    PutDouble(r, kAmountsPosition + 8 * c, c == 0 ? 0.1 : 0.0);
  }
  return r + r;
}

TEST(PluSums, SumsGoBackBitForBitAlsoWhenTheScanIsCutShort) {
  testing::FakeMachine m;
  const double adds[] = {0.2, 1e17, 0.3, -1e17, 0.7};
  double expected = 0.1;
  for (double a : adds) expected += a;
  for (bool amounts : {false, true}) {
    m.dir.Write("VTAPLU.VTA", TwoRecords());
    RecordFile plus(m.session, "VTAPLU.VTA", kPluRecordLength, OpenMode::kReadWrite, 0,
                    Caching::kInMemory);
    {
      PluSums sums(plus, 2, amounts);
      for (double a : adds) sums.Add(2, 1, a, 2 * a);
      sums.Add(2, 10, 5, 6);
      // No WriteBack: the sums leave with the scan, as on a stop signal.
    }
    std::string first = plus.Read(1), second = plus.Read(2);
    EXPECT_EQ(first, TwoRecords().substr(0, kPluRecordLength));  // not added to: untouched
    double got = GetDouble(second, kQuantitiesPosition);
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " " << expected;
    EXPECT_EQ(GetDouble(second, kQuantitiesPosition + 72), 5.0);
    EXPECT_EQ(GetDouble(second, kAmountsPosition + 72), amounts ? 6.0 : 0.0);
    EXPECT_EQ(GetDouble(second, kAmountsPosition) == 0.1, !amounts);
  }
}

}  // namespace
}  // namespace suite
