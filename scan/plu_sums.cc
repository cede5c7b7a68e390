/*
 * Copies the sums out of the PLU records into one table, and later copies those of the changed
 * PLUs back. Additions reach the table late, through a ring, so WriteBack empties the ring before
 * it copies. A second WriteBack, such as the destructor's, writes only records added to since the
 * first.
 */
#include "scan/plu_sums.h"

#include "common/record_fields.h"

namespace suite {

// stride_ and sums_ are computed from members declared before them in the class: that order must
// stay.
PluSums::PluSums(RecordFile& plus, int64_t plu_count, size_t quantities_at, bool amounts,
                 size_t amounts_at)
    : plus_(plus),
      quantities_at_(quantities_at),
      amounts_(amounts),
      amounts_at_(amounts_at),
      per_column_(amounts ? 2 : 1),
      stride_(per_column_ * kColumns),
      sums_(static_cast<size_t>(plu_count) * stride_),
      touched_(static_cast<size_t>(plu_count), 0) {
  for (int64_t n = 1; n <= plu_count; ++n) {
    std::string_view record = plus_.View(n);
    double* sums = &sums_[static_cast<size_t>(n - 1) * stride_];
    for (size_t c = 0; c < kColumns; ++c) {
      sums[c * per_column_] = GetDouble(record, quantities_at_ + 8 * c);
      if (amounts_) sums[c * per_column_ + 1] = GetDouble(record, amounts_at_ + 8 * c);
    }
  }
}

// The additions still waiting, oldest first.
void PluSums::AddPending() {
  // After 11 calls of Add, Add itself has made additions 0 to 2; this makes 3 to 10, from slots 3
  // to 7, then 0 to 2.
  size_t first = pending_count_ > kPending ? pending_count_ - kPending : 0;
  for (size_t i = first; i < pending_count_; ++i) AddNow(pending_[i % kPending]);
  pending_count_ = 0;
}

void PluSums::WriteBack() {
  AddPending();
  for (size_t i = 0; i < touched_.size(); ++i) {
    if (!touched_[i]) continue;
    touched_[i] = 0;
    int64_t n = static_cast<int64_t>(i) + 1;
    // Read whole, so that the bytes outside the sums are written back unchanged.
    Record record = plus_.Read(n);
    const double* sums = &sums_[i * stride_];
    for (size_t c = 0; c < kColumns; ++c) {
      PutDouble(record, quantities_at_ + 8 * c, sums[c * per_column_]);
      if (amounts_) PutDouble(record, amounts_at_ + 8 * c, sums[c * per_column_ + 1]);
    }
    plus_.Write(n, record);
  }
}

}  // namespace suite
