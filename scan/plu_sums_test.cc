#include "scan/plu_sums.h"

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

// Many more additions than wait at once, to three columns of one record in
// turn: each sum takes its additions in their order, to the bit, whether the
// scan ends and writes back or is cut short and leaves. Next to 1e15 the
// small values keep only some of their bits, differently in another order,
// and an addition lost shows too.
TEST(PluSums, SumsGoBackBitForBitAlsoWhenTheScanIsCutShort) {
  testing::FakeMachine m;
  const double values[] = {0.2, 1e15, 0.3, 0.7, -1e15, 0.1, 1e-3};
  const int columns[] = {1, 5, 10};
  for (bool amounts : {false, true}) {
    for (bool cut_short : {false, true}) {
      m.dir.Write("VTAPLU.VTA", TwoRecords());
      RecordFile plus(m.session, "VTAPLU.VTA", kPluRecordLength, OpenMode::kReadWrite, 0,
                      Caching::kInMemory);
      double quantity[3] = {0.1, 0, 0}, amount[3] = {0.1, 0, 0};
      {
        PluSums sums(plus, 2, kQuantitiesPosition, amounts, kAmountsPosition);
        for (int i = 0; i < 61; ++i) {
          double q = values[i % 7] * (i % 3 + 1);
          sums.Add(2, columns[i % 3], q, 2 * q + 1);
          quantity[i % 3] += q;
          amount[i % 3] += 2 * q + 1;
        }
        if (!cut_short) sums.WriteBack();
        // Otherwise the sums leave with the scan, as on a stop signal.
      }
      std::string first = plus.Read(1), second = plus.Read(2);
      EXPECT_EQ(first, TwoRecords().substr(0, kPluRecordLength));  // not added to: untouched
      for (size_t k = 0; k < 3; ++k) {
        size_t c = static_cast<size_t>(columns[k] - 1);
        double got = GetDouble(second, kQuantitiesPosition + 8 * c);
        double want_amount = amounts ? amount[k] : (k == 0 ? 0.1 : 0.0);
        double got_amount = GetDouble(second, kAmountsPosition + 8 * c);
        EXPECT_EQ(std::memcmp(&got, &quantity[k], sizeof got), 0) << got << " " << quantity[k];
        EXPECT_EQ(std::memcmp(&got_amount, &want_amount, sizeof got), 0) << got_amount << " " << want_amount;
      }
    }
  }
}

}  // namespace
}  // namespace suite
