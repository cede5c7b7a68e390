#include "common/whole_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace suite {
namespace {

// What a writer leaves in room of kShortFieldRoom bytes filled with '?'
// beforehand: the figure's bytes, then the eight after it, or the length 0.
struct Written {
  size_t length;
  std::string figure;
  std::string after;
};
template <typename Writer>
Written Write(Writer writer, size_t width, double value) {
  char room[kShortFieldRoom + 16];
  std::memset(room, '?', sizeof room);
  size_t n = writer(width, value, room);
  return {n, std::string(room, n), std::string(room + n, n == 0 ? 0 : 8 - std::min<size_t>(n, 8))};
}

// The figures written from one word of digits are WriteWholeFigure's for
// every width of 1 to 8 places: whole numbers of every count of digits,
// at the edges of each count, fractions, halves and a hair from a half,
// past 10^8 (left to WriteWholeFigure), negative, -0, infinite and no
// numbers. A figure that fills its field leaves blanks after it, up to
// eight bytes past its start, as the fields of a line need.
TEST(WholeField, WritesWhatWriteWholeFigureWrites) {
  std::vector<double> values = {0,        -0.0,     1,        9,        10,         99,         100,
                                9999,     10000,    99999,    100000,   999999,     1000000,    9999999,
                                10000000, 99999999, 1e8,      1e8 + 1,  999999999,  1e9,        0.5,
                                1.5,      2.4999,   99.5,     99999.5,  99999999.5, 0.4999999,  -1,
                                -0.5,     std::nan(""), std::numeric_limits<double>::infinity()};
  std::mt19937_64 random(27);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    uint64_t digits = 1 + (bits >> 4) % 9;
    double whole = static_cast<double>((bits >> 8) % static_cast<uint64_t>(std::pow(10.0, digits)));
    switch (bits % 4) {
      case 0: values.push_back(whole); break;
      case 1: values.push_back(whole + 0.5); break;
      case 2: values.push_back(std::nextafter(whole + 0.5, (bits >> 60) % 2 ? 0.0 : 1e9)); break;
      default: values.push_back(whole / 7); break;
    }
  }
  auto fast = [](size_t width, double v, char* out) { return WriteLineFigure(width, v, out); };
  auto general = [](size_t width, double v, char* out) { return WriteWholeFigure(width, v, out); };
  for (double v : values) {
    for (size_t width = 1; width <= 8; ++width) {
      Written got = Write(fast, width, v);
      Written expected = Write(general, width, v);
      ASSERT_EQ(got.length, expected.length) << v << " in " << width;
      ASSERT_EQ(got.figure, expected.figure) << v << " in " << width;
      if (got.length == width) {
        ASSERT_EQ(got.after, std::string(8 - width, ' ')) << v << " in " << width;
      }
    }
  }
}

}  // namespace
}  // namespace suite
