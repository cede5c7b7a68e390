// The answers of a PLU search, remembered per code. A halving search over a
// fixed list gives the same answer every time it is asked for the same
// code, and it can only find a code that the list holds; so once the list is
// complete, the answer for each of its codes is taken once and every sale
// then costs one probe of this table. The answers stay those of the search,
// also over a list out of order or with a code twice.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace suite {

class PluAnswers {
 public:
  // Remembers `answer` for code (5 characters); the first answer for a code
  // stays.
  void Remember(std::string_view code, int64_t answer);
  // Makes room for n codes before they are remembered.
  void Reserve(size_t n);
  // The answer remembered for code, or `missing` for a code never
  // remembered.
  int64_t Find(std::string_view code, int64_t missing) const;

 private:
  struct Slot {
    uint64_t key;
    int64_t answer;
  };
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  size_t Home(uint64_t key) const;
  bool Full(size_t n) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two of them
  int shift_ = 64;            // 64 - log2(slots)
  size_t used_ = 0;
};

}  // namespace suite
