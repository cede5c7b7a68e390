// A text read twice, once taking each line of the common shape at once
// (ItemReader::TakePlainLine) and once item by item, and where the two
// readings part: the items, the ends of the text and the errors must be
// the same.
#pragma once

#include <cstddef>
#include <string>

namespace suite::testing {

struct PlainLineComparison {
  std::string difference;  // empty when the two readings agree
  int lines_taken = 0;     // lines the first reading took at once
  int items = 0;           // items read item by item
};

// Entries of `count` items, the first `kept` of each line taken at once
// compared; items of at most longest_item bytes.
PlainLineComparison CompareWithItemByItem(const std::string& text, int count, int kept, size_t longest_item);

}  // namespace suite::testing
