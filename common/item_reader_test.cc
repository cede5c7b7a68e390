#include "common/item_reader.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(ItemReader, CommasLinesQuotesAndBlanks) {
  FakeMachine m;
  m.dir.Write("ASC-B", "11111,  \"PAPAS, GRANDES\" ,12.50\r\n22222,TACO   ,3\n,x\x1a" "ignored");
  ItemReader r(m.session, "ASC-B");
  std::vector<std::string> items;
  while (!r.AtEnd()) items.push_back(r.Next());
  EXPECT_EQ(items, (std::vector<std::string>{"11111", "PAPAS, GRANDES", "12.50", "22222", "TACO",
                                             "3", "", "x"}));
}

TEST(ItemReader, ALineEndRightAfterACommaEndsAnEmptyItem) {
  FakeMachine m;
  m.dir.Write("ASC-B", "a,\r\n\r\nb, c ,\nd,");
  ItemReader r(m.session, "ASC-B");
  std::vector<std::string> items;
  while (!r.AtEnd()) items.push_back(r.Next());
  EXPECT_EQ(items, (std::vector<std::string>{"a", "", "b", "c", "", "d", ""}));
  EXPECT_THROW(r.Next(), ProgramEnd);
}

TEST(ItemReader, MissingFileAndReadingPastTheEndAreErrors) {
  {
    FakeMachine m;
    EXPECT_THROW(ItemReader(m.session, "ASC-B"), ProgramEnd);
    EXPECT_NE(m.session.console.Text(23).find(" 53 "), std::string::npos);
    EXPECT_EQ(m.log.faults,
              (std::vector<std::string>{"error 53 (file not found) reading ASC-B: No such file or directory"}));
  }
  {
    FakeMachine m;
    m.dir.Write("ASC-B", "1,2\r\n");
    ItemReader r(m.session, "ASC-B");
    r.Next();
    r.Next();
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.Next(), ProgramEnd);
    EXPECT_NE(m.session.console.Text(23).find(" 62 "), std::string::npos);
    EXPECT_EQ(m.log.faults, (std::vector<std::string>{"error 62 (input past end of file) reading ASC-B"}));
  }
}

}  // namespace
}  // namespace suite
