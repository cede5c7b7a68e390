// The transaction queue: the point of sale writes ORDER.QUE; the report
// programs read a working copy, VENTAS.QUE, of 128-byte records. Record 1
// is the header; every other record has its type in position 9: "0" date,
// "1" sale, "2" and "3" others; anything else ends the data.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/work_box.h"
#include "common/record_file.h"
#include "common/session.h"
#include "common/text_value.h"

namespace suite {

constexpr size_t kQueueRecordLength = 128;
extern const char* const kWorkingQueue;     // VENTAS.QUE
extern const char* const kQueueCopyCommand; // COPY ORDER.QUE VENTAS.QUE

// A sale with its texts apart. Those of the scan are read in place: they
// lie in the queue's read-ahead window and stay valid until the scan reads
// the next record.
struct Sale {
  int64_t record_number = 0;
  std::string_view terminal;     // positions 17-18
  std::string_view plu;          // positions 31-35
  double quantity = 0;
  std::string_view item_text;    // positions 37-44
  std::string_view card;         // positions 91-94
  std::string_view second_card;  // positions 95-98
  char location = ' ';           // position 111
  double amount = 0;             // positions 70-77, read only when asked for
};

// Runs the copy commands, each waited for, with the screen saved around
// them; their own messages appear from row 8. The first replaces
// VENTAS.QUE: when it fails, the run is marked as one of a stale queue.
void CopyQueue(Session& s, const std::vector<std::string>& commands);

// The business date: the first date record of 100..500, else of 2..500,
// else record 1's positions 41-46. False, after the message and a key,
// when no valid date is found.
bool CheckQueueDate(Session& s, RecordFile& queue);

// Which fields a program reads: only TALSEN6 adds up the amounts.
enum class SaleAmount { kSkipped, kRead };

// A sale as the scan finds it: the record where it lies in the queue's
// read-ahead window, valid until the scan reads the next record, and its
// quantity. Its texts, its amount and its record number are taken only
// when asked for, so that a sale costs no more than what its program reads.
struct SaleInQueue {
  const char* record = nullptr;  // the 128 bytes
  double quantity = 0;
  // Where record 0 would lie were the records before this one beside it: a
  // record's number is its distance from there in records.
  uintptr_t number_origin = 0;

  void SetRecordNumber(int64_t n) {
    number_origin = reinterpret_cast<uintptr_t>(record) - static_cast<uintptr_t>(n) * kQueueRecordLength;
  }
  int64_t record_number() const {
    return static_cast<int64_t>((reinterpret_cast<uintptr_t>(record) - number_origin) / kQueueRecordLength);
  }
  std::string_view terminal() const { return Field(17, 2); }
  std::string_view plu() const { return Field(31, 5); }
  std::string_view item_text() const { return Field(37, 8); }
  std::string_view card() const { return Field(91, 4); }
  std::string_view second_card() const { return Field(95, 4); }
  char location() const { return record[110]; }
  double amount() const { return TextValue(Field(70, 8)); }
  // The same sale with its texts apart, as the rarer steps take it; its
  // amount only when asked for.
  Sale Whole(SaleAmount read = SaleAmount::kSkipped) const {
    return Sale{record_number(), terminal(),   plu(),      quantity,
                item_text(),     card(),       second_card(), location(),
                read == SaleAmount::kRead ? amount() : 0};
  }

 private:
  // The record is whole: its fields are taken by position, without the
  // bounds checks of substr.
  std::string_view Field(size_t position, size_t width) const {
    return std::string_view(record + position - 1, width);
  }
};

// Reads a sale record (128 bytes) whose record 0 would lie at
// number_origin; false when the record is excluded (mark "V" or "v" in
// position 30, a PLU starting with "9"). Every sale of the queue is read
// here: defined in the header, so that the scan makes no call for it.
inline bool ReadSale(const char* record, uintptr_t number_origin, SaleInQueue* sale) {
  if (record[29] == 'V' || record[29] == 'v') return false;
  if (record[30] == '9') return false;
  sale->record = record;
  sale->number_origin = number_origin;
  sale->quantity = DigitValue(record[28]);
  // The decimal quantity counts only with its point in position 66; the
  // test of the point comes first, as most sales have none.
  if (record[65] == '.') {
    double decimal_value = TextValue(std::string_view(record + 60, 8));
    if (decimal_value != 0) sale->quantity = decimal_value;
  }
  return true;
}
inline bool ReadSale(std::string_view record, int64_t number, Sale* sale,
                     SaleAmount amount = SaleAmount::kRead) {
  SaleInQueue read;
  uintptr_t origin = reinterpret_cast<uintptr_t>(record.data()) - static_cast<uintptr_t>(number) * kQueueRecordLength;
  if (!ReadSale(record.data(), origin, &read)) return false;
  *sale = read.Whole(amount);
  return true;
}

// Walks the queue from record 2, showing its progress in the work box, and
// hands back the sales one at a time.
class QueueScan {
 public:
  // The amount is read into the sales with their texts apart when asked
  // for; a SaleInQueue reads it when its program asks.
  QueueScan(Session& s, RecordFile& queue, SaleAmount amount = SaleAmount::kSkipped);
  // The next sale, or false when the data has ended. Every record of the
  // queue passes here: defined in the header, so that the scan's loop
  // takes a sale without a call; what happens seldom is done apart.
  __attribute__((always_inline)) bool Next(SaleInQueue* sale) {
    for (;;) {
      // Most records need no more than a look at their bytes: the records
      // that need more (one whose figure is due, the first past those in
      // memory, the first past the queue's end) stop the walk at stop_.
      if (at_ == stop_ && !Reach()) return false;
      const char* record = at_;
      at_ += kQueueRecordLength;
      char type = record[8];
      if (type == '1') {
        if (ReadSale(record, number_origin_, sale)) return true;
      } else if (type != '0' && type != '2' && type != '3') {
        return EndAt(NumberOf(record));
      }
    }
  }
  // The same with the sale's texts apart.
  bool Next(Sale* sale) {
    SaleInQueue read;
    if (!Next(&read)) return false;
    *sale = read.Whole(amount_);
    return true;
  }

 private:
  void ShowProgress(int64_t n);
  // At stop_: shows the figure when it is due and brings in the record
  // stop_number_ when memory does not hold it, then sets the next stop;
  // false, through Finish, when the queue has ended.
  bool Reach();
  // The end mark in record n: the figure shows it, and the scan ends.
  bool EndAt(int64_t n);
  // Ends the scan, showing the last record's figure when the queue ran to
  // its end; false, the answer of Next.
  bool Finish();
  int64_t NumberOf(const char* record) const {
    return static_cast<int64_t>((reinterpret_cast<uintptr_t>(record) - number_origin_) / kQueueRecordLength);
  }

  Session& s_;
  RecordFile& queue_;
  std::string_view run_;    // whole records from run_first_ on, in memory
  int64_t run_first_ = 0;
  const char* at_ = nullptr;    // the next record, in run_
  const char* stop_ = nullptr;  // the next record that needs more than a look
  int64_t stop_number_ = 2;     // its number
  // Where record 0 would lie were the records before run_ in memory too:
  // a record's number is its distance from there in records.
  uintptr_t number_origin_ = 0;
  int64_t next_ = 2;            // at the end, the record after the last read
  int64_t records_;
  SaleAmount amount_;
  bool ended_ = false;
};

// Opens VENTAS.QUE for the scan and checks its date; shows the scan's
// titles when the date is good. Nothing (after the date message and a key)
// when it is not.
std::unique_ptr<RecordFile> OpenCheckedQueue(Session& s, int location);

}  // namespace suite
