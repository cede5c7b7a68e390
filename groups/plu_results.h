// The PLU list of a group program's last run, read back by the station
// tools: records 1 to the PLU count of VTAPLU.VTA hold the accepted entries
// of ASC-B in order, with their sums. The count itself is kept nowhere, so
// the list is read again, and each record must hold its entry.
#pragma once

#include <cstdint>

#include "common/item_reader.h"
#include "common/record_file.h"
#include "groups/plu_list.h"

namespace suite {

class PluResults {
 public:
  // plus is VTAPLU.VTA, opened for reading with records of kPluRecordLength.
  PluResults(Session& s, RecordFile& plus);
  enum Step {
    kPlu,         // *plu holds the next PLU of the list and its sums
    kEnd,         // the list has ended
    kNoPluList,   // the record holds no PLU entry: talsen's sums, or less
                  // than the list
    kOtherList,   // the record holds another PLU: ASC-B changed since
  };
  Step Next(PluRecord* plu);
  int64_t record() const { return n_; }  // the record the last step read

 private:
  ItemReader reader_;
  RecordFile& plus_;
  int64_t n_ = 0;
};

}  // namespace suite
