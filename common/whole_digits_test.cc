#include "common/whole_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace suite {
namespace {

// The digits of a few without a loop are those of the general way, for
// every number they take, and a 0 for 0; nothing before them is written.
TEST(WholeDigits, FewDigitsAreThoseOfTheGeneralWay) {
  for (uint32_t v = 0; v <= 9999; ++v) {
    char general[8], few[8];
    std::memset(general, ' ', sizeof general);
    std::memset(few, ' ', sizeof few);
    WriteDigitsBefore(v, general + sizeof general);
    if (v == 0) general[sizeof general - 1] = '0';
    WriteFewDigitsBefore(v, few + sizeof few);
    ASSERT_EQ(std::string(few, sizeof few), std::string(general, sizeof general)) << v;
  }
}

}  // namespace
}  // namespace suite
