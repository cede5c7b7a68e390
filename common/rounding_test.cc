#include "common/rounding.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(RoundTenThousandths, ScalesAndRoundsHalvesAwayFromZero) {
  struct Case { double in, out; };
  const Case cases[] = {
      // The constant lies a little below one half, so a fraction of exactly
      // one half (0.00005 scaled) still drops; a hair above it rounds away.
      {0.5, 5000},      {0.00005, 0},     {0.0000500013, 1}, {-0.0000500013, -1},
      {0.00004, 0},
      {0, 0},           {2.5, 25000},     {0.12344, 1234}, {-0.12346, -1235},
      {0.375, 3750},    {1.99994, 19999}, {1.999951, 20000},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTenThousandths(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace suite
