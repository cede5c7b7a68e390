// The answers of a PLU search, remembered per code. A halving search over a
// fixed list gives the same answer every time it is asked for the same
// code, and it can only find a code that the list holds; so once the list is
// complete, the answer for each of its codes is taken once and every sale
// then costs one probe of this table. The answers stay those of the search,
// also over a list out of order or with a code twice.
#pragma once

#include <cstdint>
#include <cstring>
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
  static uint64_t Key(std::string_view code);
  size_t Home(uint64_t key) const;
  bool Full(size_t n) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two of them
  int shift_ = 64;            // 64 - log2(slots)
  size_t used_ = 0;
};

// Every sale asks: the probe is defined here, so that it costs no call.

// A code of up to seven bytes as one number, its length in the low byte;
// kEmpty can never be one.
inline uint64_t PluAnswers::Key(std::string_view code) {
  uint64_t key = code.size();
  if (code.size() == 5) {  // a PLU code: two loads rather than a loop
    uint32_t head;
    std::memcpy(&head, code.data(), 4);
    return key | uint64_t{head} << 8 | uint64_t{static_cast<unsigned char>(code[4])} << 40;
  }
  for (size_t i = 0; i < code.size() && i < 7; ++i)
    key |= static_cast<uint64_t>(static_cast<unsigned char>(code[i])) << (8 * (i + 1));
  return key;
}

inline size_t PluAnswers::Home(uint64_t key) const {
  // Multiplicative hashing: the top bits of the product depend on every
  // byte of the code, and pick the slot.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
}

inline int64_t PluAnswers::Find(std::string_view code, int64_t missing) const {
  if (slots_.empty()) return missing;
  uint64_t key = Key(code);
  for (size_t i = Home(key); slots_[i].key != kEmpty; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i].key == key) return slots_[i].answer;
  return missing;
}

}  // namespace suite
