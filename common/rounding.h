#pragma once

#include <cmath>

namespace suite {

// value x 10000, rounded to a whole number with halves away from zero; the
// result stays scaled by 10000. The constant just below one half is the one
// the suite has always used. Defined here: the consumption report rounds
// every figure it prints.
inline double RoundTenThousandths(double value) {
  double scaled = value * 10000;
  scaled += scaled > 0 ? 0.4999999873689376 : -0.4999999873689376;
  return std::trunc(scaled);
}

}  // namespace suite
