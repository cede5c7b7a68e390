// Lines of the common shape taken at once (ItemReader::TakePlainLine)
// against the item-by-item reading of the same text: on any text, any count
// of items an entry and any longest item, the two give the same items, end
// at the same place and fail at the same item.
#include "fuzz/fuzz_input.h"
#include "groups/plu_list.h"
#include "tests/support/plain_line_comparison.h"

using suite::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::fuzz::FuzzInput in(data, size);
  // The first bytes choose the count, the items compared of each line
  // taken, and the longest item: a short one, so that the bounds are met,
  // or the PLU list's own.
  int count = 1 + in.Byte() % 32;
  int kept = in.Byte() % (count + 1);
  uint8_t longest = in.Byte();
  size_t longest_item = longest == 255 ? suite::kLongestPluListItem : 4 + size_t{longest};
  auto result = suite::testing::CompareWithItemByItem(in.Rest(), count, kept, longest_item);
  if (!result.difference.empty()) std::fprintf(stderr, "%s\n", result.difference.c_str());
  Require(result.difference.empty(), "lines taken at once give what the item-by-item reading gives");
  return 0;
}
