#include "audit/plu_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/record_fields.h"
#include "tests/support/fakes.h"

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

// The sorted index is in the order of a stable sort by the PLU's bytes,
// compared as unsigned characters: PLUs of every byte (above 127 too), many
// records of the same PLU in the order they were built, and the search's
// answers are then the halving search's for every PLU.
TEST(SortIndex, OrdersAsAStableSortByThePluBytes) {
  const char kBytes[] = {'0', '1', '9', ' ', 'A', '\x00', '\x7f', '\x80', '\xa4', '\xff'};
  std::mt19937_64 random(14);
  for (size_t size : {0u, 1u, 2u, 7u, 100u, 5000u}) {
    std::vector<std::string> plus;
    for (size_t i = 0; i < size; ++i) {
      std::string plu(5, '1');
      // Few distinct PLUs in the small alphabets: many duplicates.
      for (char& c : plu) c = kBytes[random() % (size > 100 ? sizeof kBytes : 3)];
      plus.push_back(plu);
    }
    PluIndex index = IndexOf(plus);
    std::vector<Record> expected = index.records;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Record& a, const Record& b) { return a.compare(0, 5, b, 0, 5) < 0; });
    testing::FakeMachine m;
    SortIndex(m.session, &index);
    ASSERT_EQ(index.records, expected) << size;
    for (const Record& r : index.records) {
      std::string_view plu = std::string_view(r).substr(0, 5);
      ASSERT_EQ(FindPlu(index, plu), LookUpPlu(index, plu)) << size;
    }
  }
}

// Over an index out of order the answers are still the halving search's,
// found or not, for PLUs of every byte.
TEST(FindPlu, AnswersAsTheHalvingSearchOverAnyOrder) {
  const char kBytes[] = {'0', '1', '\x00', '\x80', '\xff'};
  std::mt19937_64 random(15);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> plus;
    for (size_t i = 0, size = random() % 40; i < size; ++i) {
      std::string plu(5, '1');
      for (char& c : plu) c = kBytes[random() % sizeof kBytes];
      plus.push_back(plu);
    }
    if (round % 2 == 0) std::sort(plus.begin(), plus.end());
    PluIndex index = IndexOf(plus);
    for (const std::string& plu : plus) ASSERT_EQ(FindPlu(index, plu), LookUpPlu(index, plu)) << round;
  }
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

// The sales take FindLiveConcept's answer without a second search: 0 only
// where FindPlu finds nothing, a record number only where FindPlu's record
// points at a live concept, and kNoLiveConcept for the rest. Indexes drawn
// at random: out of order, codes twice, pointers 0, past the directory and
// at concepts not in use.
TEST(FindLiveConcept, AnswersAsFindPluAndTheConceptItPointsAt) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    ConceptDirectory concepts;
    concepts.entries.resize(1 + random() % 30);
    for (ConceptEntry& e : concepts.entries) e.live = random() % 4 != 0;
    PluIndex index;
    for (size_t k = 0, count = random() % 40; k < count; ++k) {
      Record r(kIndexRecordLength, ' ');
      PutText(r, 1, 5, std::to_string(10000 + random() % 60));
      PutInt16(r, 13, static_cast<int16_t>(static_cast<int>(random() % (concepts.entries.size() + 3)) - 1));
      index.records.push_back(r);
    }
    if (round % 2 == 0) std::sort(index.records.begin(), index.records.end());
    RememberIndexAnswers(&index);
    RememberLiveConcepts(concepts, &index);
    for (int code = 9990; code < 10070; ++code) {
      std::string plu = std::to_string(code);
      const Record* match = FindPlu(index, plu);
      int64_t live = FindLiveConcept(index, plu);
      if (match == nullptr) {
        EXPECT_EQ(live, 0) << plu;
        continue;
      }
      int64_t n = GetInt16(*match, 13);
      bool points_at_live = n >= 1 && n <= static_cast<int64_t>(concepts.entries.size()) && concepts.at(n).live;
      EXPECT_EQ(live, points_at_live ? n : kNoLiveConcept) << plu << " round " << round;
    }
  }
}

}  // namespace
}  // namespace suite
