#include "scan/plu_answers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace suite {
namespace {

TEST(PluAnswers, FirstAnswerStaysAndTheSlotsGrow) {
  // Codes of five digits go into the table by number, others into the
  // hashed slots, which grow past their first 64.
  for (const char* head : {"1", "A"}) {
    PluAnswers answers;
    EXPECT_EQ(answers.Find(std::string(head) + "1111", -1), -1);
    for (int k = 0; k < 1000; ++k) answers.Remember(head + std::to_string(1000 + k), k);
    answers.Remember(std::string(head) + "1005", 77);
    EXPECT_EQ(answers.Find(std::string(head) + "1005", -1), 5) << head;
    EXPECT_EQ(answers.Find(std::string(head) + "1999", -1), 999) << head;
    EXPECT_EQ(answers.Find(std::string(head) + "2000", -1), -1) << head;
    EXPECT_EQ(answers.Find(std::string(head) + "100", -1), -1) << head;  // a shorter code is another code
  }
}

std::string FiveDigits(int k) {
  char text[6];
  std::snprintf(text, sizeof text, "%05d", k);
  return text;
}

// Every code of five digits has an entry of its own; each answer comes back
// as it was given, also 0, a negative one and one too large for an entry.
TEST(PluAnswers, EveryFiveDigitCodeKeepsItsOwnAnswer) {
  PluAnswers answers;
  for (int k = 0; k < 100000; ++k) answers.Remember(FiveDigits(k), 3 * k);
  for (int k = 0; k < 100000; ++k) ASSERT_EQ(answers.Find(FiveDigits(k), -1), 3 * k) << FiveDigits(k);
  PluAnswers odd;
  int k = 7;
  // The answers next to the marks of an entry, and past what it holds.
  for (int64_t answer : {int64_t{0}, int64_t{-5}, int64_t{1} << 40, -(int64_t{1} << 40), int64_t{INT32_MIN},
                         int64_t{INT32_MIN} + 1, int64_t{INT32_MIN} + 2, int64_t{INT32_MAX}}) {
    std::string c = FiveDigits(k++);
    odd.Remember(c, answer);
    odd.Remember(c, 1);  // the first answer stays
    EXPECT_EQ(odd.Find(c, -1), answer) << c;
  }
}

// A code with any byte other than a digit, at any of its five positions, is
// another code than every code of digits: the bytes on either side of the
// digits, a blank, a letter and bytes above 127. With every code of digits
// remembered, such a code taken for one of them would find its answer.
TEST(PluAnswers, CodesWithAByteOtherThanADigitAreTheirOwn) {
  PluAnswers answers;
  for (int k = 0; k < 100000; ++k) answers.Remember(FiveDigits(k), k);
  const std::string others = std::string("/: A\x00\x7f", 6) + "\x80\xaf\xb0\xb9\xba\xff";
  std::vector<std::pair<std::string, int64_t>> given;
  std::vector<std::string> not_given;
  int64_t next = 100000;
  for (const char* base : {"12345", "00000", "99999"}) {
    for (size_t p = 0; p < 5; ++p) {
      for (char b : others) {
        std::string c = base;
        c[p] = b;
        // Every other one is remembered: the rest must not be found.
        if (next % 2 == 0) given.emplace_back(c, next); else not_given.push_back(c);
        ++next;
      }
    }
  }
  for (const auto& [c, answer] : given) answers.Remember(c, answer);
  for (const auto& [c, answer] : given) EXPECT_EQ(answers.Find(c, -1), answer) << c;
  for (const std::string& c : not_given) EXPECT_EQ(answers.Find(c, -1), -1) << c;
}

}  // namespace
}  // namespace suite
