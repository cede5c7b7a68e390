#include "scan/plu_answers.h"

#include <limits>

namespace suite {

// Up to 70 % of the slots in use: probes stay short, and the table small
// enough to stay in the processor's cache beside the sums.
bool PluAnswers::Full(size_t n) const { return 10 * n > 7 * slots_.size(); }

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
  uint32_t number;
  if (FiveDigitNumber(code, &number)) {
    if (by_number_.empty()) by_number_.assign(kFiveDigitCodes, kNever);
    int32_t& entry = by_number_[number];
    if (entry != kNever) return;  // the first answer stays
    if (answer > kInSlots && answer <= std::numeric_limits<int32_t>::max()) {
      entry = static_cast<int32_t>(answer);
      return;
    }
    entry = kInSlots;
  }
  if (Full(used_ + 1)) Grow();
  uint64_t key = Key(code);
  size_t i = Home(key);
  for (; slots_[i].key != kEmpty; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i].key == key) return;
  slots_[i] = Slot{key, answer};
  ++used_;
}

}  // namespace suite
