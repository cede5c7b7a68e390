#include "audit/plu_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/record_fields.h"

namespace suite {
namespace {

PluIndex IndexOf(const std::vector<std::string>& plus) {
  PluIndex index;
  int16_t n = 0;
  for (const std::string& plu : plus) {
    Record r(kIndexRecordLength, ' ');
    PutText(r, 1, 5, plu);
    PutInt16(r, 13, ++n);
    index.records.push_back(r);
  }
  RememberIndexAnswers(&index);
  return index;
}

// The sales take the halving search's record, also the one it meets first
// among records of the same PLU, and also over an index out of order.
TEST(FindPlu, AnswersAsTheHalvingSearch) {
  const std::vector<std::vector<std::string>> indexes = {
      {}, {"11111"}, {"11111", "22222", "22222", "22222", "33333"},
      {"22222", "11111", "44444", "33333", "33333"}};
  for (const std::vector<std::string>& plus : indexes) {
    PluIndex index = IndexOf(plus);
    std::vector<std::string> asked = plus;
    for (const char* absent : {"00000", "99999", "123  ", "2222"}) asked.push_back(absent);
    for (const std::string& plu : asked) EXPECT_EQ(FindPlu(index, plu), LookUpPlu(index, plu)) << plu;
  }
}

}  // namespace
}  // namespace suite
