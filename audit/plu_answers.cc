#include "audit/plu_answers.h"

namespace suite {
namespace {

// A code of five bytes as one number; kEmpty can never be one.
uint64_t Key(std::string_view code) {
  uint64_t key = code.size();
  for (size_t i = 0; i < code.size() && i < 7; ++i)
    key |= static_cast<uint64_t>(static_cast<unsigned char>(code[i])) << (8 * (i + 1));
  return key;
}

}  // namespace

size_t PluAnswers::Home(uint64_t key) const {
  // Multiplicative hashing: the top bits of the product depend on every
  // byte of the code, and pick the slot.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
}

// Up to 70 % of the slots in use: probes stay short, and the table small
// enough to stay in the processor's cache beside the sums.
bool PluAnswers::Full(size_t n) const { return 10 * n > 7 * slots_.size(); }

void PluAnswers::Reserve(size_t n) {
  while (Full(n)) Grow();
}

void PluAnswers::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{kEmpty, 0});
  shift_ = 64;
  for (size_t n = slots_.size(); n > 1; n /= 2) --shift_;
  used_ = 0;
  for (const Slot& s : old) {
    if (s.key == kEmpty) continue;
    size_t i = Home(s.key);
    while (slots_[i].key != kEmpty) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
    ++used_;
  }
}

void PluAnswers::Remember(std::string_view code, int64_t answer) {
  if (Full(used_ + 1)) Grow();
  uint64_t key = Key(code);
  size_t i = Home(key);
  for (; slots_[i].key != kEmpty; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i].key == key) return;
  slots_[i] = Slot{key, answer};
  ++used_;
}

int64_t PluAnswers::Find(std::string_view code, int64_t missing) const {
  if (slots_.empty()) return missing;
  uint64_t key = Key(code);
  for (size_t i = Home(key); slots_[i].key != kEmpty; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i].key == key) return slots_[i].answer;
  return missing;
}

}  // namespace suite
