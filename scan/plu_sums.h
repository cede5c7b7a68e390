// The sums of the sales scan, PLU by PLU: the ten quantities of a PLU, and
// for TALSEN6 its ten amounts, side by side in one table. The scan adds into
// 80 or 160 bytes a PLU rather than across the 189-byte records of
// VTAPLU.VTA, a file larger than the processor's cache, in the random order
// of the sales. The sums start from the records' and go back into them once,
// when the scan ends or is cut short; each takes the same additions in the
// same order, so the reals are the same to the bit.
#pragma once

#include <cstdint>
#include <vector>

#include "common/record_file.h"

namespace suite {

class PluSums {
 public:
  // Records 1 to plu_count of plus, held in memory: the ten quantities at
  // byte quantities_at, and with amounts the ten amounts at amounts_at.
  PluSums(RecordFile& plus, int64_t plu_count, size_t quantities_at, bool amounts, size_t amounts_at);
  // A scan cut short by a stop signal or the fatal path leaves what it added.
  ~PluSums() { WriteBack(); }
  PluSums(const PluSums&) = delete;
  PluSums& operator=(const PluSums&) = delete;

  // Adds to the column (1 to 10) of record n; the amount only with amounts.
  // The addition itself waits for a few more sales: with a large PLU list
  // the sums lie beyond the processor's cache, and by then the fetch asked
  // for here has brought them in, instead of the scan stopping for them.
  // The additions are made in the order they came.
  void Add(int64_t n, int column, double quantity, double amount) {
    double* sums = &sums_[static_cast<size_t>(n - 1) * stride_ + static_cast<size_t>(column - 1) * per_column_];
    __builtin_prefetch(sums, 1);
    touched_[static_cast<size_t>(n - 1)] = 1;
    Pending& slot = pending_[pending_count_++ % kPending];
    if (pending_count_ > kPending) AddNow(slot);
    slot = Pending{sums, quantity, amount};
  }
  // Makes the additions still waiting, then puts the sums of the records
  // added to into them.
  void WriteBack();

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
    if (amounts_) p.sums[1] += p.amount;
  }
  void AddPending();
  RecordFile& plus_;
  size_t quantities_at_;
  bool amounts_;
  size_t amounts_at_;
  // A column's quantity and amount lie side by side, so that a sale of
  // TALSEN6 adds into one piece of memory rather than two.
  size_t per_column_;
  size_t stride_;
  std::vector<double> sums_;
  std::vector<char> touched_;
  // The last kPending additions asked for, in a ring; pending_count_
  // counts all of them, so the oldest still waiting is found from it.
  Pending pending_[kPending];
  size_t pending_count_ = 0;
};

}  // namespace suite
