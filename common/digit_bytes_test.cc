#include "common/digit_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace suite {
namespace {

bool IsDigit(unsigned byte) { return byte >= '0' && byte <= '9'; }

// Every byte value in every pair of places of a word of '5's: a borrow or a
// carry from a byte that is no digit must never hide the next one.
template <typename Word>
void ExpectExactForEveryPairOfBytes() {
  for (size_t i = 0; i < sizeof(Word); ++i) {
    for (size_t j = i + 1; j < sizeof(Word); ++j) {
      for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
          unsigned char text[sizeof(Word)];
          std::memset(text, '5', sizeof text);
          text[i] = static_cast<unsigned char>(a);
          text[j] = static_cast<unsigned char>(b);
          Word word;
          std::memcpy(&word, text, sizeof word);
          if (AllDigitBytes(word) != (IsDigit(a) && IsDigit(b)))
            FAIL() << "bytes " << i << " and " << j << " of " << sizeof(Word) << ": " << a << ", " << b;
        }
      }
    }
  }
}

TEST(AllDigitBytes, IsExactForEveryPairOfBytes) {
  ExpectExactForEveryPairOfBytes<uint32_t>();
  ExpectExactForEveryPairOfBytes<uint64_t>();
}

}  // namespace
}  // namespace suite
