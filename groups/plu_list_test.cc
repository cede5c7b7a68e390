#include "groups/plu_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/number_format.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

// One ASC-B entry of 28 items; items 2 and 3 lose their first character.
std::string Entry(const std::string& code, const std::string& name) {
  std::string line = "1,\"P" + code + "\",\"N" + name + "\"";
  for (int i = 4; i <= 28; ++i) line += ",0";
  return line + "\r\n";
}

TEST(AcceptsPluCode, Table) {
  struct Case { const char* code; bool in; };
  const Case cases[] = {
      {"11111", true}, {"88888", true}, {"12345", true},
      {"10000", false},  // second digit 0, the lowest five-digit value
      {"10345", false}, {"12045", false}, {"91111", false}, {"09999", false},
      {"1234 ", false},  // a value of 1234
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AcceptsPluCode(c.code), c.in) << c.code;
}

struct PluListTest : ::testing::Test {
  FakeMachine m;
  RecordFile plus{m.session, "VTAPLU.VTA", kPluRecordLength, OpenMode::kReadWrite, 0, Caching::kInMemory};
  RecordFile groups{m.session, "TARJET.VTA", 36, OpenMode::kReadWrite, 0, Caching::kInMemory};
};

TEST_F(PluListTest, LoadsAcceptedEntriesInFileOrder) {
  m.dir.Write("ASC-B", Entry("11111", std::string(29, 'A')) + Entry("10000", "CERO") +
                           Entry("22222", "PAN") + Entry("91111", "NUEVE") + Entry("33333", "SOPA"));
  groups.Write(1, "XXXX");
  PluList list = LoadPluList(m.session, plus, groups);
  ASSERT_EQ(list.count(), 3);
  PluRecord first = ParsePluRecord(plus.Read(1));
  EXPECT_EQ(first.code, "11111");
  EXPECT_EQ(first.name, std::string(24, 'A'));  // characters 2 to 25 of a 30-character item
  EXPECT_EQ(ParsePluRecord(plus.Read(2)).name, "PAN" + std::string(21, ' '));
  EXPECT_EQ(plus.Read(3).substr(29), std::string(160, '\0'));  // all sums zero
  EXPECT_EQ(groups.Read(1), std::string(36, ' '));
  EXPECT_EQ(LookUpPluRecord(list, "22222"), 2);
  EXPECT_EQ(LookUpPluRecord(list, "33333"), 3);
  EXPECT_EQ(LookUpPluRecord(list, "10000"), 0);
  EXPECT_EQ(m.session.console.Text(13, 37, 42), "     2");  // count before the last entry
}

TEST_F(PluListTest, OutOfOrderAndDoubleEntries) {
  m.dir.Write("ASC-B", Entry("55555", "A") + Entry("11111", "B") + Entry("22222", "C") +
                           Entry("22222", "D") + Entry("66666", "E"));
  PluList list = LoadPluList(m.session, plus, groups);
  ASSERT_EQ(list.count(), 5);
  EXPECT_EQ(LookUpPluRecord(list, "11111"), 0);   // out of order: the halving misses it
  int64_t twice = LookUpPluRecord(list, "22222");
  EXPECT_TRUE(twice == 3 || twice == 4);
  EXPECT_EQ(LookUpPluRecord(list, "66666"), 5);
}

// The remembered answers are the halving search's, code by code: over lists
// in order, out of order, with codes twice, and for codes not listed.
TEST(FindPluRecord, AnswersAsTheHalvingSearch) {
  std::vector<std::vector<std::string>> lists = {
      {}, {"11111"}, {"11111", "22222", "33333"},
      {"55555", "11111", "22222", "22222", "66666"},
      {"33333", "33333", "33333", "11111", "44444", "22222", "44444"}};
  lists.push_back({"1111 ", "11111", "1111A", "A1111"});  // in order, not all digits
  lists.push_back({"11111", "11111", "22222"});  // in order, the search meets the second
  // A long list in order; the same with its last code twice; and out of
  // order: every seventh code swapped with its neighbour.
  std::vector<std::string> ordered;
  for (int k = 0; k < 3000; ++k) ordered.push_back(std::to_string(11111 + k));
  lists.push_back(ordered);
  std::vector<std::string> last_twice = ordered;
  last_twice.push_back(ordered.back());
  lists.push_back(last_twice);
  std::vector<std::string> shuffled = ordered;
  for (size_t k = 0; k + 1 < shuffled.size(); k += 7) std::swap(shuffled[k], shuffled[k + 1]);
  lists.push_back(shuffled);
  for (const std::vector<std::string>& codes : lists) {
    PluList list;
    list.codes = codes;
    RememberPluAnswers(&list);
    std::vector<std::string> asked = codes;
    for (const char* absent : {"00000", "99999", "1111 ", "11110"}) asked.push_back(absent);
    for (const std::string& code : asked)
      EXPECT_EQ(FindPluRecord(list, code), LookUpPluRecord(list, code)) << code << " of " << codes.size();
  }
}

TEST_F(PluListTest, AMissingListAndAnEntryCutShortEndTheProgram) {
  m.keyboard.TypeText("ab");
  EXPECT_THROW(LoadPluList(m.session, plus, groups), ProgramEnd);
  EXPECT_NE(m.session.console.Text(23).find("Error en los datos  53 "), std::string::npos);
  m.dir.Write("ASC-B", Entry("11111", "A") + "1,\"P22222\",\"NB\",0\r\n");
  EXPECT_THROW(LoadPluList(m.session, plus, groups), ProgramEnd);
  EXPECT_NE(m.session.console.Text(23).find("Error en los datos  62 "), std::string::npos);
}

// Every code that can enter the list, once, loads; one entry more can only
// repeat a code and ends the loading as a list cut short does.
TEST_F(PluListTest, NoMoreEntriesThanThereAreCodes) {
  std::string text;
  for (int first = 1; first <= 8; ++first)
    for (int second = 1; second <= 9; ++second)
      for (int third = 1; third <= 9; ++third)
        for (int last = 0; last <= 99; ++last) {
          char code[6];
          std::snprintf(code, sizeof code, "%d%d%d%02d", first, second, third, last);
          text += Entry(code, "N");
        }
  m.dir.Write("ASC-B", text);
  EXPECT_EQ(LoadPluList(m.session, plus, groups).count(), kMostPluEntries);
  m.dir.Write("ASC-B", text + Entry("11111", "OTRA VEZ"));
  m.keyboard.TypeText("a");
  EXPECT_THROW(LoadPluList(m.session, plus, groups), ProgramEnd);
  EXPECT_NE(m.session.console.Text(23).find("Error en los datos  62 "), std::string::npos);
  EXPECT_EQ(m.log.faults, (std::vector<std::string>{"error 62 (input past end of file) reading ASC-B"}));
}

// Exports whose 28th item is empty end their lines in a comma; the list
// reads the same whatever the line ends and whether the last one is there.
TEST_F(PluListTest, LinesEndingInACommaLoadTheSamePlus) {
  auto list = [](bool trailing_comma, const std::string& line_end, bool final_line_end) {
    std::string text;
    for (int i = 1; i <= 28; ++i) {
      std::string line = "1,\"P" + std::to_string(11110 + i) + "\",\"NPLATO\"";
      for (int item = 4; item <= 27; ++item) line += ",0";
      line += trailing_comma ? "," : ",0";
      text += line + (i < 28 || final_line_end ? line_end : "");
    }
    return text;
  };
  struct Case { bool comma; const char* end; bool final_end; };
  for (Case c : {Case{false, "\r\n", true}, Case{true, "\r\n", true}, Case{true, "\n", true},
                 Case{true, "\r\n", false}, Case{true, "\n", false}, Case{false, "\n", false},
                 Case{true, "\r\n\r\n", true}}) {
    m.dir.Write("ASC-B", list(c.comma, c.end, c.final_end));
    PluList loaded = LoadPluList(m.session, plus, groups);
    ASSERT_EQ(loaded.count(), 28) << c.comma << " " << ::testing::PrintToString(c.end) << " " << c.final_end;
    EXPECT_EQ(loaded.codes.front(), "11111");
    EXPECT_EQ(loaded.codes.back(), "11138");
  }
}

// Items 4 to 28 are stepped over without being built: quoted ones holding
// commas, empty ones and blanks still count one each toward the 28.
TEST_F(PluListTest, SkippedItemsCountTowardTheEntry) {
  std::string odd = "1,  \"P11111\" ,\"NSOPA, CALDO\",\"4,4\",,  ,\"\"";
  for (int i = 8; i <= 27; ++i) odd += i % 2 ? ",\"a,b\"" : ", x ";
  odd += ",\"28,\"\r\n";
  m.dir.Write("ASC-B", odd + Entry("22222", "PAN") + Entry("33333", "SOPA"));
  PluList list = LoadPluList(m.session, plus, groups);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.codes, (std::vector<std::string>{"11111", "22222", "33333"}));
  EXPECT_EQ(ParsePluRecord(plus.Read(1)).name, "SOPA, CALDO" + std::string(13, ' '));
  EXPECT_EQ(ParsePluRecord(plus.Read(2)).name, "PAN" + std::string(21, ' '));
  // A short code item and a rejected entry between accepted ones.
  m.dir.Write("ASC-B", Entry("44444", "A") + "1,P,\"N\"" + std::string(25, ',') + "\r\n" +
                           Entry("10000", "CERO") + Entry("55555", "B"));
  list = LoadPluList(m.session, plus, groups);
  EXPECT_EQ(list.codes, (std::vector<std::string>{"44444", "55555"}));
  EXPECT_EQ(plus.Read(2).substr(0, 29), "55555B" + std::string(23, ' '));
}

// The count of loaded PLUs is shown through the console's progress figure
// as its own percentage of 100: the same text as the count through its
// picture, also past the picture's six places.
TEST(LoadedCount, AsItsPicture) {
  for (int64_t count : {0, 1, 7, 99, 5000, 99999, 999999, 1000000, 1234567, 99999999})
    EXPECT_EQ(FormatPercent("######", count, 100), FormatPicture("######", static_cast<double>(count)))
        << count;
}

TEST_F(PluListTest, AnEmptyListHasNoPlus) {
  m.dir.Write("ASC-B", "");
  EXPECT_EQ(LoadPluList(m.session, plus, groups).count(), 0);
}

}  // namespace
}  // namespace suite
