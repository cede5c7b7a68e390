/*
 * Runs one table of texts through TrimBlanks, each row with its own ends and blank characters.
 */
#include "common/trim_blanks.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(TrimBlanks, TakesTheGivenBlanksOffTheGivenEnds) {
  struct Case { std::string_view text; TrimEnds ends; std::string_view blanks; std::string_view trimmed; };
  // Rows with NUL bytes state their length, since a view made from a bare literal stops at the
  // first NUL. The 16 is ten characters of name, five of padding and the literal's own closing
  // NUL.
  const Case cases[] = {
      {"  LA FONDA  ", TrimEnds::kBoth, " ", "LA FONDA"},
      {"  LA FONDA  ", TrimEnds::kTrailing, " ", "  LA FONDA"},
      {"  LA FONDA  ", TrimEnds::kLeading, " ", "LA FONDA  "},
      {"A", TrimEnds::kBoth, " ", "A"},
      {"", TrimEnds::kBoth, " ", ""},
      // Blanks only become nothing, whichever ends.
      {"    ", TrimEnds::kBoth, " ", ""},
      {"    ", TrimEnds::kTrailing, " ", ""},
      {"    ", TrimEnds::kLeading, " ", ""},
      // Only the characters named count as blanks.
      {"\tA B\t", TrimEnds::kBoth, " ", "\tA B\t"},
      {{"ABC001.ALM \0\0 \0", 16}, TrimEnds::kTrailing, kBlanksOrNuls, "ABC001.ALM"},
      {{"\0 A", 3}, TrimEnds::kLeading, " ", {"\0 A", 3}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrimBlanks(c.text, c.ends, c.blanks), c.trimmed) << c.text;
}

}  // namespace
}  // namespace suite
