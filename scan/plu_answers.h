// The answers of a PLU search, remembered per code. A halving search over a
// fixed list gives the same answer every time it is asked for the same
// code, and it can only find a code that the list holds; so once the list is
// complete, the answer for each of its codes is taken once and every sale
// then costs one look into this table. The answers stay those of the search,
// also over a list out of order or with a code twice.
//
// A code of five digits, the form of every PLU code the suite accepts, is
// answered from a table indexed by its number: one load, where a probe of
// hashed slots costs a multiplication, compares and branches that the
// processor cannot foresee. The codes of a list mostly lie close together in
// number, so the entries that the sales read share few cache lines. Other
// codes take the hashed slots.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/digit_bytes.h"

namespace suite {

class PluAnswers {
 public:
  // Remembers `answer` for code (5 characters); the first answer for a code
  // stays.
  void Remember(std::string_view code, int64_t answer);
  // The answer remembered for code, or `missing` for a code never
  // remembered.
  int64_t Find(std::string_view code, int64_t missing) const;

 private:
  struct Slot {
    uint64_t key;
    int64_t answer;
  };
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  // An entry of by_number_: the answer itself, or kNever for a code never
  // remembered, or kInSlots for an answer outside what an entry holds, which
  // the slots hold then. Every answer an entry holds is above both, so that
  // a sale's one test tells an answer from the two marks.
  static constexpr int32_t kNever = INT32_MIN;
  static constexpr int32_t kInSlots = INT32_MIN + 1;
  static constexpr size_t kFiveDigitCodes = 100000;
  static bool FiveDigitNumber(std::string_view code, uint32_t* number);
  static uint64_t Key(std::string_view code);
  size_t Home(uint64_t key) const;
  bool Full(size_t n) const;
  void Grow();

  std::vector<int32_t> by_number_;  // empty until a code of five digits comes
  std::vector<Slot> slots_;          // a power of two of them
  int shift_ = 64;                   // 64 - log2(slots)
  size_t used_ = 0;
};

// Every sale asks: the probe is defined here, so that it costs no call.

// The number of a code of five digits, each byte '0' to '9'; false for any
// other code. The first four bytes are tested (digit_bytes.h) and combined
// as one number.
// Read so on any host the same code always gives the same number, and two
// codes two numbers.
inline bool PluAnswers::FiveDigitNumber(std::string_view code, uint32_t* number) {
  if (code.size() != 5) return false;
  uint32_t head;
  std::memcpy(&head, code.data(), 4);
  uint32_t last = static_cast<unsigned char>(code[4]) - uint32_t{'0'};
  if (!AllDigitBytes(head) || last > 9) return false;
  uint32_t digits = DigitValues(head);
  // Bytes 0 and 2 take the pairs of digits p0 = 10 x d0 + d1 and
  // p2 = 10 x d2 + d3; the other two bytes are dropped.
  uint32_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FFu;
  // One product sets 100 x p0 + p2 (at most 9,999) in the top half: the
  // low half holds p0 alone, and what passes 32 bits is lost.
  uint32_t four = (pairs * (1 + (100u << 16))) >> 16;
  *number = four * 10 + last;
  return true;
}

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
  uint32_t number;
  if (FiveDigitNumber(code, &number)) {
    if (by_number_.empty()) return missing;
    int32_t entry = by_number_[number];
    if (entry > kInSlots) return entry;
    if (entry == kNever) return missing;
  }
  if (slots_.empty()) return missing;
  uint64_t key = Key(code);
  for (size_t i = Home(key); slots_[i].key != kEmpty; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i].key == key) return slots_[i].answer;
  return missing;
}

}  // namespace suite
