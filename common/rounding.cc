/*
 * Multiplies a value by 10000 and rounds the product to a whole number.
 */
#include "common/rounding.h"

#include <cmath>

namespace suite {

double RoundTenThousandths(double value) {
  double scaled = value * 10000;
  scaled += scaled > 0 ? 0.4999999873689376 : -0.4999999873689376;
  return std::trunc(scaled);
}

}  // namespace suite
