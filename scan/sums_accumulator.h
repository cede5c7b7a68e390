// The sums of the sales scan, record by record of a work file: the ten
// quantities of a record (a concept of TALSEN, a PLU of the group programs),
// and where the file keeps them its ten amounts. Each sum takes the same
// additions in the same order as an addition straight into its record, so
// the reals are the same to the bit.
//
// Where the file holds its records in memory, as every program's does, the
// sums are added where they lie in the records, and the file writes them
// back when it is closed. Only a file not held in memory has its sums added
// in a table of 80 or 160 bytes a record, which starts from the records'
// sums and goes back into them when the scan ends, or when it is cut short.
//
// Nothing goes back by itself: the scan flushes the sums at its end, and on
// its way out when a stop signal or the fatal path cuts it short. The
// destructor writes nothing, neither the additions still waiting nor a
// table's sums, since a write to a file not held in memory can meet the
// stop signal again and throw. Nothing else writes the records of the file
// while its sums are accumulated.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/record_fields.h"
#include "common/record_file.h"

namespace suite {

// Where the records of a work file keep their sums: the ten quantities as
// 8-byte reals side by side from a 1-based position, and, when the file
// keeps amounts, the ten amounts likewise from theirs.
struct SumsLayout {
  size_t quantities_at = 1;
  bool amounts = false;
  size_t amounts_at = 0;
};

class SumsAccumulator {
 public:
  // Takes the sums of records 1 to record_count of file; the additions go
  // to those records only.
  SumsAccumulator(RecordFile& file, int64_t record_count, SumsLayout layout);
  SumsAccumulator(const SumsAccumulator&) = delete;
  SumsAccumulator& operator=(const SumsAccumulator&) = delete;

  // Adds to the column (1 to 10) of record n; the amount only where the
  // file keeps amounts. The addition itself waits for a few more sales:
  // with many records the sums lie beyond the processor's cache, and by
  // then the fetch asked for here has brought them in, instead of the scan
  // stopping for them. The additions are made in the order they came.
  void Add(int64_t n, int column, double quantity, double amount) {
    if (!layout_.amounts) return AddQuantity(n, column, quantity);
    char* sums = SumsOf(n, column);
    // In the records the amount lies apart from its quantity, most often
    // on another cache line.
    __builtin_prefetch(sums + amount_offset_, 1);
    Pending& slot = NextSlot();
    AddNow(slot);
    slot = Pending{sums, quantity, amount};
  }
  // The same for a file that keeps no amounts, as the caller knows.
  void AddQuantity(int64_t n, int column, double quantity) {
    char* sums = SumsOf(n, column);
    Pending& slot = NextSlot();
    AddTo(slot.sums, slot.quantity);
    slot.sums = sums;
    slot.quantity = quantity;
  }
  // Makes the additions still waiting, then writes a table's sums into the
  // records whose sums they changed; a failure goes to the error handler.
  void Flush();
  // The same on the way out of a scan cut short (a stop signal, the fatal
  // path): every record in one try, with no stop check and no error
  // handler, so that the end under way is the one the program takes.
  void FlushOnWayOut();

 private:
  static constexpr size_t kColumns = 10;
  // An addition waiting: where it goes and what it adds. A power of two of
  // bytes, so that a slot's place is its number shifted.
  struct alignas(32) Pending {
    char* sums;
    double quantity, amount;
  };
  static constexpr size_t kPending = 8;
  // The sums lie as the file keeps its reals.
  static void AddTo(char* sum, double value) {
    PutDouble(sum, GetDouble(std::string_view(sum, 8), 1) + value);
  }
  char* SumsOf(int64_t n, int column) {
    char* sums = reinterpret_cast<char*>(first_sum_ + static_cast<uintptr_t>(n) * stride_ +
                                         static_cast<uintptr_t>(column) * column_bytes_);
    __builtin_prefetch(sums, 1);
    return sums;
  }
  // The slot holds the oldest addition still waiting, or, before kPending
  // have come, one into the sink: made without asking which.
  Pending& NextSlot() { return pending_[pending_count_++ % kPending]; }
  void AddNow(const Pending& p) {
    AddTo(p.sums, p.quantity);
    if (layout_.amounts) AddTo(p.sums + amount_offset_, p.amount);
  }
  void AddPending();
  void EmptyRing();
  void LoadTable(int64_t record_count);
  // The ten sums of record i + 1 from the table (first: 0 the quantities,
  // 8 the amounts) into bytes, side by side as the file keeps them.
  void CopyOut(size_t i, size_t first, char* bytes) const;
  // Whether the sums of record i + 1 in the table are not those that the
  // record holds; once it is written, they are.
  bool Changed(size_t i) const;
  void MarkWritten(size_t i);

  RecordFile& file_;
  SumsLayout layout_;
  // From one column's quantity to the next's, from one record's to the
  // next's, and from a quantity to its amount. In the table a column's
  // quantity and amount lie side by side, so that a sale that adds both
  // adds into one piece of memory rather than two.
  size_t column_bytes_;
  size_t stride_;
  size_t amount_offset_;
  std::unique_ptr<char[]> table_;  // none when the sums lie in the records
  char* sums_;                     // the first quantity of record 1
  // The table's sums as the records hold them: a record whose sums differ
  // is written back, and no other, whose bytes would stay the same.
  std::unique_ptr<char[]> written_;
  size_t table_records_ = 0;
  Record record_;  // the record being written back, its room kept
  // The last kPending additions asked for, in a ring; pending_count_
  // counts all of them, so the oldest still waiting is found from it. A
  // slot with no addition waiting adds 0 into the sink, which no file
  // holds: a quantity and its amount apart as they lie in the sums.
  Pending pending_[kPending];
  size_t pending_count_ = 0;
  std::vector<char> sink_;
  // The address where the sum of record 0, column 0 would lie, one stride
  // and one column before sums_: record n's column c is n strides and c
  // columns on from it.
  uintptr_t first_sum_;
};

}  // namespace suite
