/*
 * Sets up and empties the accumulator whose additions are made inline in the header. The
 * constructor picks a base address and two strides, so that one address formula serves both sums
 * lying in the file's records and sums copied into a table. Both flushes first empty the ring of
 * waiting additions, then, for a table only, write back the records whose bytes differ from the
 * copy in written_.
 */
#include "scan/sums_accumulator.h"

#include <cstring>

namespace suite {

SumsAccumulator::SumsAccumulator(RecordFile& file, int64_t record_count, SumsLayout layout)
    : file_(file), layout_(layout), sums_(file.HeldRecords(record_count)) {
  if (sums_ != nullptr) {
    // Positions are 1-based: quantities at 30 start 29 bytes into the record.
    sums_ += layout.quantities_at - 1;
    column_bytes_ = 8;
    stride_ = file.record_length();
    // With quantities at 30 and amounts at 110, an amount lies 80 bytes past its quantity.
    amount_offset_ = layout.amounts ? layout.amounts_at - layout.quantities_at : 0;
  } else {
    column_bytes_ = layout.amounts ? 16 : 8;
    stride_ = column_bytes_ * kColumns;
    amount_offset_ = 8;
    LoadTable(record_count);
  }
  // Sized before EmptyRing, whose slots point into it: a later resize could leave them dangling.
  sink_.assign(layout.amounts ? amount_offset_ + 8 : 8, 0);
  // Kept as an integer, since the address lies before the memory that sums_ points to. Record 1,
  // column 1 adds one stride and one column and lands on sums_ again.
  first_sum_ = reinterpret_cast<uintptr_t>(sums_) - stride_ - column_bytes_;
  EmptyRing();
}

void SumsAccumulator::EmptyRing() {
  for (Pending& p : pending_) p = Pending{sink_.data(), 0.0, 0.0};
}

void SumsAccumulator::LoadTable(int64_t record_count) {
  // Every byte is filled from the records: none is cleared first.
  table_records_ = static_cast<size_t>(record_count);
  size_t bytes = table_records_ * stride_;
  table_.reset(new char[bytes]);
  sums_ = table_.get();
  for (int64_t n = 1; n <= record_count; ++n) {
    const char* record = file_.View(n).data();
    char* sums = sums_ + static_cast<size_t>(n - 1) * stride_;
    for (size_t c = 0; c < kColumns; ++c) {
      // With quantities at 30, the third (c = 2) is read from offset 45 and, when amounts are
      // kept, goes to table offset 32.
      std::memcpy(sums + c * column_bytes_, record + layout_.quantities_at - 1 + 8 * c, 8);
      if (layout_.amounts) std::memcpy(sums + c * column_bytes_ + 8, record + layout_.amounts_at - 1 + 8 * c, 8);
    }
  }
  written_.reset(new char[bytes]);
  std::memcpy(written_.get(), sums_, bytes);
}

bool SumsAccumulator::Changed(size_t i) const {
  return std::memcmp(sums_ + i * stride_, written_.get() + i * stride_, stride_) != 0;
}

void SumsAccumulator::MarkWritten(size_t i) { std::memcpy(written_.get() + i * stride_, sums_ + i * stride_, stride_); }

// The additions still waiting, oldest first: the ring from the slot the
// next addition would take.
void SumsAccumulator::AddPending() {
  // After 11 additions the walk starts at slot 3, which holds the fourth, and ends at slot 2 with
  // the eleventh. After only 3, slots 3 to 7 add zero to the sink first.
  for (size_t i = pending_count_; i < pending_count_ + kPending; ++i) AddNow(pending_[i % kPending]);
  EmptyRing();
  pending_count_ = 0;
}

void SumsAccumulator::CopyOut(size_t i, size_t first, char* bytes) const {
  const char* sums = sums_ + i * stride_ + first;
  for (size_t c = 0; c < kColumns; ++c) std::memcpy(bytes + 8 * c, sums + c * column_bytes_, 8);
}

void SumsAccumulator::Flush() {
  AddPending();
  if (!table_) return;  // added where they lie
  for (size_t i = 0; i < table_records_; ++i) {
    if (!Changed(i)) continue;
    int64_t n = static_cast<int64_t>(i) + 1;
    // The whole record is copied first, so that its other fields go back unchanged.
    record_.assign(file_.View(n));
    CopyOut(i, 0, record_.data() + layout_.quantities_at - 1);
    if (layout_.amounts) CopyOut(i, 8, record_.data() + layout_.amounts_at - 1);
    file_.Write(n, record_);
    // Only now: a write cut short is made again on the way out.
    MarkWritten(i);
  }
}

void SumsAccumulator::FlushOnWayOut() {
  AddPending();
  if (!table_) return;  // added where they lie, which the file writes back
  char bytes[8 * kColumns];
  for (size_t i = 0; i < table_records_; ++i) {
    if (!Changed(i)) continue;
    // Marked before its single try, unlike in Flush, so a further call would not write this record
    // again.
    MarkWritten(i);
    int64_t n = static_cast<int64_t>(i) + 1;
    CopyOut(i, 0, bytes);
    file_.WriteOnWayOut(n, layout_.quantities_at, std::string_view(bytes, sizeof bytes));
    if (!layout_.amounts) continue;
    CopyOut(i, 8, bytes);
    file_.WriteOnWayOut(n, layout_.amounts_at, std::string_view(bytes, sizeof bytes));
  }
}

}  // namespace suite
