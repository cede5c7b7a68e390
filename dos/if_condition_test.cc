/*
 * Runs one table through ParseIfCondition and compares the result with its row, both for
 * conditions that parse and for texts that must give nothing.
 */
#include "dos/if_condition.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(ParseIfCondition, Table) {
  // `a` stands for the file name in EXIST rows and for the left operand in the others; `b` is the
  // right operand, empty unless the kind is kSame.
  struct Case { const char* text; bool parsed; IfCondition::Kind kind; bool negated; const char* a; const char* b;
                long level; const char* command; };
  const Case cases[] = {
      {" EXIST ASC-B DEL ASC-B", true, IfCondition::kExist, false, "ASC-B", "", 0, "DEL ASC-B"},
      {" not exist \"A B\" GOTO X", true, IfCondition::kExist, true, "A B", "", 0, "GOTO X"},
      {" ERRORLEVEL 2 GOTO MAL", true, IfCondition::kErrorLevel, false, "", "", 2, "GOTO MAL"},
      {" NOT ERRORLEVEL 1 ECHO bien", true, IfCondition::kErrorLevel, true, "", "", 1, "ECHO bien"},
      {" \"%1\"==\"\" GOTO FIN", true, IfCondition::kSame, false, "\"%1\"", "\"\"", 0, "GOTO FIN"},
      {" A == a ECHO x", true, IfCondition::kSame, false, "A", "a", 0, "ECHO x"},
      {" NOT \"a b\"==\"a b\" ECHO x", true, IfCondition::kSame, true, "\"a b\"", "\"a b\"", 0, "ECHO x"},
      {" EXIST ASC-B", false, IfCondition::kExist, false, "", "", 0, ""},   // no command
      {" EXIST", false, IfCondition::kExist, false, "", "", 0, ""},
      {" ERRORLEVEL X ECHO", false, IfCondition::kExist, false, "", "", 0, ""},
      {" ==X ECHO y", false, IfCondition::kExist, false, "", "", 0, ""},    // an empty %1 unquoted
      {" A B", false, IfCondition::kExist, false, "", "", 0, ""},
      {"", false, IfCondition::kExist, false, "", "", 0, ""},
  };
  for (const Case& c : cases) {
    std::optional<IfCondition> parsed = ParseIfCondition(c.text);
    // An assertion, not an expectation: a row that parses when it should not, or the reverse, ends
    // the table there, since `parsed` may not be read without a value.
    ASSERT_EQ(parsed.has_value(), c.parsed) << c.text;
    // A row that must fail ends here, so its kind and the later columns are fillers.
    if (!parsed) continue;
    EXPECT_EQ(parsed->kind, c.kind) << c.text;
    EXPECT_EQ(parsed->negated, c.negated) << c.text;
    EXPECT_EQ(parsed->kind == IfCondition::kExist ? parsed->name : parsed->left, c.a) << c.text;
    EXPECT_EQ(parsed->right, c.b) << c.text;
    EXPECT_EQ(parsed->level, c.level) << c.text;
    EXPECT_EQ(parsed->command, c.command) << c.text;
  }
}

}  // namespace
}  // namespace suite
