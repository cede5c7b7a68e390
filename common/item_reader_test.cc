#include "common/item_reader.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(ItemReader, CommasLinesQuotesAndBlanks) {
  FakeMachine m;
  m.dir.Write("ASC-B", "11111,  \"PAPAS, GRANDES\" ,12.50\r\n22222,TACO   ,3\n,x\x1a" "ignored");
  ItemReader r(m.session, "ASC-B", 100);
  std::vector<std::string> items;
  while (!r.AtEnd()) items.push_back(r.Next());
  EXPECT_EQ(items, (std::vector<std::string>{"11111", "PAPAS, GRANDES", "12.50", "22222", "TACO",
                                             "3", "", "x"}));
}

TEST(ItemReader, ALineEndRightAfterACommaEndsAnEmptyItem) {
  FakeMachine m;
  m.dir.Write("ASC-B", "a,\r\n\r\nb, c ,\nd,");
  ItemReader r(m.session, "ASC-B", 100);
  std::vector<std::string> items;
  while (!r.AtEnd()) items.push_back(r.Next());
  EXPECT_EQ(items, (std::vector<std::string>{"a", "", "b", "c", "", "d", ""}));
  EXPECT_THROW(r.Next(), ProgramEnd);
}

TEST(ItemReader, MissingFileAndReadingPastTheEndAreErrors) {
  {
    FakeMachine m;
    EXPECT_THROW(ItemReader(m.session, "ASC-B", 100), ProgramEnd);
    EXPECT_NE(m.session.console.Text(23).find(" 53 "), std::string::npos);
    EXPECT_EQ(m.log.faults,
              (std::vector<std::string>{"error 53 (file not found) reading ASC-B: No such file or directory"}));
  }
  {
    FakeMachine m;
    m.dir.Write("ASC-B", "1,2\r\n");
    ItemReader r(m.session, "ASC-B", 100);
    r.Next();
    r.Next();
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.Next(), ProgramEnd);
    EXPECT_NE(m.session.console.Text(23).find(" 62 "), std::string::npos);
    EXPECT_EQ(m.log.faults, (std::vector<std::string>{"error 62 (input past end of file) reading ASC-B"}));
  }
}

// The text is read in pieces of 128 KiB: the items are the same wherever a
// piece ends, inside an item, a quoted item, a CR LF or a run of blank
// lines. The filler before the tail is shifted a byte at a time so that the
// end of the first piece falls on each byte of the tail.
TEST(ItemReader, TheSameItemsWhereverAPieceOfTheTextEnds) {
  const std::string tail = "abc,\"Q, R\"x ,d  \r\n\r\n\r\ne,\r\n\"S\nT\",f\r\n";
  const std::vector<std::string> tail_items = {"abc", "Q, R", "d", "e", "", "S\nT", "f"};
  const size_t piece = 128 * 1024;
  for (size_t shift = 0; shift <= tail.size() + 1; ++shift) {
    // Items "1" and line ends up to a little before the end of the piece.
    std::string text(shift, '\n');
    std::vector<std::string> expected;
    while (text.size() + 4 < piece - tail.size()) {
      text += "1,1\r\n";
      expected.push_back("1");
      expected.push_back("1");
    }
    text.resize(piece - tail.size() + shift, '\n');
    text += tail + tail;
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), tail_items.begin(), tail_items.end());
    FakeMachine m;
    m.dir.Write("ASC-B", text);
    ItemReader r(m.session, "ASC-B", 100);
    std::vector<std::string> items;
    while (!r.AtEnd()) items.push_back(r.Next());
    ASSERT_EQ(items, expected) << "shift " << shift;
  }
}

// An item may take longest_item bytes from its first character to its
// separator, quotes and blanks included; one byte more ends the reading
// with error 62 when the item is met, however much of the file follows.
TEST(ItemReader, AnItemLongerThanTheLongestIsError62) {
  struct Case { std::string text; const char* item; };  // no item: refused
  const std::string a9(9, 'A');
  const Case cases[] = {
      {a9 + "A", "AAAAAAAAAA"},
      {a9 + "AA", nullptr},
      {"\"" + a9.substr(1) + "\"", "AAAAAAAA"},
      {"\"" + a9 + "\"", nullptr},
      {a9 + " ", "AAAAAAAAA"},  // its trailing blank counts
      {a9 + "A ", nullptr},
  };
  for (const Case& c : cases) {
    FakeMachine m;
    // What follows is more than the reader takes at once.
    m.dir.Write("ASC-B", "x,  " + c.text + "\r\n" + std::string(300 * 1024, 'B'));
    ItemReader r(m.session, "ASC-B", 10);
    EXPECT_EQ(r.Next(), "x");
    if (c.item != nullptr) {
      EXPECT_EQ(r.Next(), c.item);
      continue;
    }
    EXPECT_THROW(r.Next(), ProgramEnd) << c.text;
    EXPECT_NE(m.session.console.Text(23).find(" 62 "), std::string::npos);
    EXPECT_EQ(m.log.faults, (std::vector<std::string>{"error 62 (input past end of file) reading ASC-B"}));
  }
  // A file of one endless item is refused at its first piece.
  FakeMachine m;
  m.dir.Write("ASC-B", std::string(4 * 1024 * 1024, 'Z'));
  ItemReader r(m.session, "ASC-B", 10);
  EXPECT_THROW(r.Next(), ProgramEnd);
  EXPECT_EQ(m.files.reads("ASC-B"), 1);
}

}  // namespace
}  // namespace suite
