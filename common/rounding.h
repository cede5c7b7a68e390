#pragma once

namespace suite {

// value x 10000, rounded to a whole number with halves away from zero; the
// result stays scaled by 10000. The constant just below one half is the one
// the suite has always used.
double RoundTenThousandths(double value);

}  // namespace suite
