#include "scan/sums_accumulator.h"

#include <string_view>

#include "common/record_fields.h"

namespace suite {

SumsAccumulator::SumsAccumulator(RecordFile& file, int64_t record_count, SumsLayout layout)
    : file_(file),
      layout_(layout),
      per_column_(layout.amounts ? 2 : 1),
      stride_(per_column_ * kColumns),
      sums_(static_cast<size_t>(record_count) * stride_),
      touched_(static_cast<size_t>(record_count), 0) {
  for (int64_t n = 1; n <= record_count; ++n) {
    std::string_view record = file_.View(n);
    double* sums = &sums_[static_cast<size_t>(n - 1) * stride_];
    for (size_t c = 0; c < kColumns; ++c) {
      sums[c * per_column_] = GetDouble(record, layout_.quantities_at + 8 * c);
      if (layout_.amounts) sums[c * per_column_ + 1] = GetDouble(record, layout_.amounts_at + 8 * c);
    }
  }
}

// The additions still waiting, oldest first.
void SumsAccumulator::AddPending() {
  size_t first = pending_count_ > kPending ? pending_count_ - kPending : 0;
  for (size_t i = first; i < pending_count_; ++i) AddNow(pending_[i % kPending]);
  pending_count_ = 0;
}

void SumsAccumulator::EncodeColumns(size_t i, size_t first, char* bytes) const {
  const double* sums = &sums_[i * stride_ + first];
  for (size_t c = 0; c < kColumns; ++c) PutDouble(bytes + 8 * c, sums[c * per_column_]);
}

void SumsAccumulator::Flush() {
  AddPending();
  for (size_t i = 0; i < touched_.size(); ++i) {
    if (!touched_[i]) continue;
    int64_t n = static_cast<int64_t>(i) + 1;
    record_.assign(file_.View(n));
    EncodeColumns(i, 0, record_.data() + layout_.quantities_at - 1);
    if (layout_.amounts) EncodeColumns(i, 1, record_.data() + layout_.amounts_at - 1);
    file_.Write(n, record_);
    // Only now: a write cut short is made again on the way out.
    touched_[i] = 0;
  }
}

void SumsAccumulator::FlushOnWayOut() {
  AddPending();
  char bytes[8 * kColumns];
  for (size_t i = 0; i < touched_.size(); ++i) {
    if (!touched_[i]) continue;
    touched_[i] = 0;
    int64_t n = static_cast<int64_t>(i) + 1;
    EncodeColumns(i, 0, bytes);
    file_.WriteOnWayOut(n, layout_.quantities_at, std::string_view(bytes, sizeof bytes));
    if (!layout_.amounts) continue;
    EncodeColumns(i, 1, bytes);
    file_.WriteOnWayOut(n, layout_.amounts_at, std::string_view(bytes, sizeof bytes));
  }
}

}  // namespace suite
