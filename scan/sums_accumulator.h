// The sums of the sales scan, record by record of a work file: the ten
// quantities of a record (a concept of TALSEN, a PLU of the group programs),
// and where the file keeps them its ten amounts, side by side in one table.
// The scan adds into 80 or 160 bytes a record rather than across the
// records of the file, in the random order of the sales. The sums start
// from the records' and go back into them when the scan ends, or when it is
// cut short; each takes the same additions in the same order as an addition
// straight into its record, so the reals are the same to the bit.
//
// Nothing goes back by itself: the scan flushes the sums at its end, and on
// its way out when a stop signal or the fatal path cuts it short. The
// destructor writes nothing, since a write to a file not held in memory can
// meet the stop signal again and throw.
#pragma once

#include <cstdint>
#include <vector>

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
    double* sums = &sums_[static_cast<size_t>(n - 1) * stride_ + static_cast<size_t>(column - 1) * per_column_];
    __builtin_prefetch(sums, 1);
    touched_[static_cast<size_t>(n - 1)] = 1;
    Pending& slot = pending_[pending_count_++ % kPending];
    if (pending_count_ > kPending) AddNow(slot);
    slot = Pending{sums, quantity, amount};
  }
  // Makes the additions still waiting, then writes the sums of the records
  // added to into them; a failure goes to the error handler.
  void Flush();
  // The same on the way out of a scan cut short (a stop signal, the fatal
  // path): every record in one try, with no stop check and no error
  // handler, so that the end under way is the one the program takes.
  void FlushOnWayOut();

 private:
  static constexpr size_t kColumns = 10;
  // An addition waiting: where it goes and what it adds.
  struct Pending {
    double* sums;
    double quantity, amount;
  };
  static constexpr size_t kPending = 8;
  void AddNow(const Pending& p) {
    p.sums[0] += p.quantity;
    if (layout_.amounts) p.sums[1] += p.amount;
  }
  void AddPending();
  // The ten sums of record i + 1 of the table, from the column's first
  // sum (0 the quantity, 1 the amount), as the file keeps them.
  void EncodeColumns(size_t i, size_t first, char* bytes) const;

  RecordFile& file_;
  SumsLayout layout_;
  // A column's quantity and amount lie side by side, so that a sale that
  // adds both adds into one piece of memory rather than two.
  size_t per_column_;
  size_t stride_;
  std::vector<double> sums_;
  std::vector<char> touched_;
  Record record_;  // the record being written back, its room kept
  // The last kPending additions asked for, in a ring; pending_count_
  // counts all of them, so the oldest still waiting is found from it.
  Pending pending_[kPending];
  size_t pending_count_ = 0;
};

}  // namespace suite
