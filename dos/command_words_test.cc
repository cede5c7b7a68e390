/*
 * Checks how lines are recognised as built-in commands and how the two splitters treat delimiters
 * and quotes, mostly with short lines and the exact pieces expected.
 */
#include "dos/command_words.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

// REMARK and ECHOES guard against matching a mere prefix, and the path after C: against being
// taken for a drive change. The rest is compared with its leading blank, since nothing is trimmed.
TEST(SplitCommandWord, BuiltinsAreKnownAlsoWithADelimiterInPlaceOfTheBlank) {
  struct Case { const char* line; Builtin builtin; const char* rest; };
  const Case cases[] = {
      {"COPY A B", Builtin::kCopy, " A B"},  {"copy/y A B", Builtin::kCopy, "/y A B"},
      {"CD..", Builtin::kCd, ".."},          {"cd\\SUB", Builtin::kCd, "\\SUB"},
      {"ECHO.", Builtin::kEcho, "."},        {"ECHO", Builtin::kEcho, ""},
      {"REMARK x", Builtin::kNone, "REMARK x"}, {"ECHOES", Builtin::kNone, "ECHOES"},
      {"PLUPRU.BAT", Builtin::kNone, "PLUPRU.BAT"}, {"D:", Builtin::kDrive, "D:"},
      {"c:  ", Builtin::kDrive, "c:  "},     {"C:\\KALPRE", Builtin::kNone, "C:\\KALPRE"},
      {"ERASE *.TMP", Builtin::kDel, " *.TMP"}, {"rmdir X", Builtin::kRd, " X"},
  };
  for (const Case& c : cases) {
    CommandWord word = SplitCommandWord(c.line);
    EXPECT_EQ(word.builtin, c.builtin) << c.line;
    EXPECT_EQ(word.rest, c.rest) << c.line;
  }
}

// The two blanks before the quoted parameter count as one separator, so no empty parameter appears
// between D and it.
TEST(SplitBatchParameters, DelimitersAndQuotes) {
  EXPECT_EQ(SplitBatchParameters("RUN A,B;C=D  \"E F\""),
            (std::vector<std::string>{"RUN", "A", "B", "C", "D", "\"E F\""}));
  EXPECT_EQ(SplitBatchParameters("  "), std::vector<std::string>{});
}

// Unlike a batch parameter, the quoted word loses its quotes.
TEST(SplitCommandLine, BlanksAndQuotes) {
  EXPECT_EQ(SplitCommandLine("  COPY  A \"B C\" "), (std::vector<std::string>{"COPY", "A", "B C"}));
}

}  // namespace
}  // namespace suite
