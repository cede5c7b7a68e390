#pragma once

#include <cmath>

namespace suite {

// What RoundTenThousandths truncates: value x 10000 with the constant added
// (taken away at 0 and below). A caller that converts it to an integer
// anyway leaves the truncation to the conversion.
inline double TenThousandthsBeforeTruncation(double value) {
  double scaled = value * 10000;
  return scaled + (scaled > 0 ? 0.4999999873689376 : -0.4999999873689376);
}

// value x 10000, rounded to a whole number with halves away from zero; the
// result stays scaled by 10000. The constant just below one half is the one
// the suite has always used. Defined here: the consumption report rounds
// every figure it prints.
inline double RoundTenThousandths(double value) { return std::trunc(TenThousandthsBeforeTruncation(value)); }

}  // namespace suite
