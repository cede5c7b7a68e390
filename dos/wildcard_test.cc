/*
 * Holds two tables, one for matching names against patterns and one for making new names; a
 * failing row is reported with its pattern and name.
 */
#include "dos/wildcard.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(Wildcard, Table) {
  struct Case { const char* pattern; const char* name; bool matches; };
  // The dot is an ordinary character inside a pattern, so *.* does not match NODOT, and brackets
  // form no character set.
  const Case cases[] = {
      {"*.TMP", "old2.tmp", true},   {"*.TMP", "OLD.TMPX", false},  {"*.TMP", ".hidden.tmp", false},
      {".*", ".hidden", true},       {"*", "NODOT", true},          {"*.*", "NODOT", false},
      {"A?C", "abc", true},          {"A?C", "ac", false},          {"A?C", "abcd", false},
      {"*A*B", "xxAyyB", true},      {"*A*B", "xxAyyBz", false},    {"**", "", true},
      {"[A].TMP", "[a].tmp", true},  {"[A].TMP", "a.tmp", false},   {"VENTAS.QUE", "ventas.que", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(NameFromPattern, Table) {
  struct Case { const char* pattern; const char* name; const char* made; };
  const Case cases[] = {
      {"*.BAK", "PLUS.TXT", "PLUS.BAK"},   {"*.*", "PLUS.TXT", "PLUS.TXT"},  {"?X*.*", "PLUS.TXT", "PXUS.TXT"},
      {"ASC-B", "PLUS.TXT", "ASC-B"},      {"*", "PLUS.TXT", "PLUS.TXT"},    {"*.", "PLUS.TXT", "PLUS"},
      {"A*.TXT", "PLUS", "ALUS.TXT"},      {"*.B??", "XQ.QRS", "XQ.BRS"},         {"??????.*", "AB.C", "AB.C"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFromPattern(c.pattern, c.name), c.made) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace suite
