/*
 * Checks SplitRedirection against a table of lines, all five fields each time, and IsNulDevice
 * with one name that is the device and one that merely starts like it.
 */
#include "dos/redirection.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(SplitRedirection, Table) {
  struct Case { const char* line; const char* command; const char* target; bool append, complete, input_or_pipe; };
  // Blanks in the expected commands matter: in ECHO a > X > Y the blank before each sign stays and
  // the one after it is skipped, which leaves two at the end.
  const Case cases[] = {
      {"COPY /Y PLUS.TXT ASC-B >NUL", "COPY /Y PLUS.TXT ASC-B ", "NUL", false, true, false},
      {"ECHO uno> LISTA.TXT", "ECHO uno", "LISTA.TXT", false, true, false},
      {"ECHO dos>>LISTA.TXT", "ECHO dos", "LISTA.TXT", true, true, false},
      {"ECHO a > X > Y", "ECHO a  ", "Y", false, true, false},  // the last one counts
      {"ECHO \"a > b\"", "ECHO \"a > b\"", "", false, true, false},
      {"ECHO > \"A B.TXT\"", "ECHO ", "A B.TXT", false, true, false},
      {"ECHO hola >", "ECHO hola ", "", false, false, false},
      {"TYPE A | MORE", "TYPE A | MORE", "", false, true, true},
      {"SORT < A", "SORT < A", "", false, true, true},
  };
  for (const Case& c : cases) {
    LineRedirection r = SplitRedirection(c.line);
    EXPECT_EQ(r.command, c.command) << c.line;
    EXPECT_EQ(r.target, c.target) << c.line;
    EXPECT_EQ(r.append, c.append) << c.line;
    EXPECT_EQ(r.complete, c.complete) << c.line;
    EXPECT_EQ(r.input_or_pipe, c.input_or_pipe) << c.line;
  }
  EXPECT_TRUE(IsNulDevice("nul:"));
  EXPECT_FALSE(IsNulDevice("NUL.TXT"));
}

}  // namespace
}  // namespace suite
