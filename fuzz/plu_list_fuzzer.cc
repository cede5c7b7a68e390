// The ASC-B item reader and the PLU list loader on any text: the load ends
// (or takes the error path), and the list and VTAPLU.VTA stay in step and
// bounded by the entries of the text.
#include "common/item_reader.h"
#include "fuzz/fuzz_input.h"
#include "audit/sales.h"
#include "groups/plu_list.h"
#include "tests/support/fakes.h"

using suite::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::testing::FakeMachine m;
  m.dir.Write(suite::kPluListFile, std::string(reinterpret_cast<const char*>(data), size));
  m.keyboard.TypeText("x");
  try {
    {
      suite::ItemReader items(m.session, suite::kPluListFile, suite::kLongestPluListItem);
      size_t count = 0;
      while (!items.AtEnd()) {
        std::string item = items.Next();
        Require(item.size() <= size, "an item lies within the text");
        Require(++count <= size + 1, "no more items than bytes");
      }
    }
    suite::RecordFile plus(m.session, "VTAPLU.VTA", suite::kPluRecordLength, suite::OpenMode::kReadWrite, 11,
                           suite::Caching::kInMemory);
    suite::RecordFile groups(m.session, "TARJET.VTA", suite::kCardTableLength, suite::OpenMode::kReadWrite, 11,
                             suite::Caching::kInMemory);
    suite::PluList list = suite::LoadPluList(m.session, plus, groups);
    Require(list.count() <= static_cast<int64_t>(size / suite::kItemsPerEntry) + 1, "entries bounded by the text");
    Require(plus.RecordCount() == list.count(), "VTAPLU.VTA holds the list");
    // The halving search relies on a list in order, as the point of sale
    // writes it; out of order, a code may go unfound, but never found wrong.
    for (const std::string& code : list.codes) {
      int64_t n = suite::LookUpPluRecord(list, code);
      Require(n >= 0 && n <= list.count(), "a lookup answers a record of the list or none");
      Require(n == 0 || list.codes[static_cast<size_t>(n - 1)] == code, "a code found is that code");
    }
    plus.Close();
    groups.Close();
  } catch (const suite::ProgramEnd&) {
  }
  return 0;
}
