/*
 * Checks ExpandLine against a table of lines with their shifts, and BatchVariables through a run
 * of Set calls in which each step builds on the ones before.
 */
#include "dos/batch_variables.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(ExpandLine, ParametersVariablesAndPercentSigns) {
  // BROKEN has no "=" and is skipped; Origen is found as ORIGEN.
  BatchVariables variables({"PATH=/bin", "Origen=PLUS.TXT", "BROKEN"});
  const std::vector<std::string> parameters = {"RUN", "A.TXT", "B.TXT"};
  struct Case { const char* line; size_t shift; const char* expanded; };
  const Case cases[] = {
      {"COPY %1 %2", 0, "COPY A.TXT B.TXT"},
      {"ECHO %0 %3.", 0, "ECHO RUN ."},          // past the last parameter: nothing
      {"ECHO %1", 1, "ECHO B.TXT"},              // after SHIFT
      {"ECHO %0", 3, "ECHO "},
      {"COPY %ORIGEN% ASC-B", 0, "COPY PLUS.TXT ASC-B"},
      {"ECHO %NADA%fin", 0, "ECHO fin"},         // unset: nothing
      {"ECHO 100%%", 0, "ECHO 100%"},
      {"ECHO 50% off", 0, "ECHO 50 off"},        // a lone "%" is dropped
      {"ECHO %", 0, "ECHO "},
      {"ECHO %path%%1", 0, "ECHO /binA.TXT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandLine(c.line, parameters, c.shift, variables, 100).value_or("<too long>"), c.expanded) << c.line;
  // The result would be "/bin/bin", 8 characters against a limit of 7.
  EXPECT_EQ(ExpandLine("%PATH%%PATH%", parameters, 0, variables, 7), std::nullopt);
}

TEST(BatchVariables, SetChangesRemovesAndIsBounded) {
  BatchVariables variables({"PATH=/bin"});
  EXPECT_TRUE(variables.Set("destino", "ASC-B"));
  EXPECT_TRUE(variables.Set("Path", "/usr/bin"));
  EXPECT_EQ(variables.Listed(), (std::vector<std::string>{"PATH=/usr/bin", "DESTINO=ASC-B"}));
  EXPECT_TRUE(variables.Set("DESTINO", ""));
  EXPECT_EQ(variables.Find("destino"), nullptr);
  // Out of environment space: the variable is not set at all.
  EXPECT_FALSE(variables.Set("BIG", std::string(kVariableRoom, 'x')));
  EXPECT_EQ(variables.Find("BIG"), nullptr);
  EXPECT_TRUE(variables.Set("BIG", std::string(kVariableRoom / 2, 'x')));
  // The room is 10 + 65,536 = 65,546 bytes. PATH takes 14 and BIG 32,773, so another 32,774 for
  // BIG2 would make 65,561.
  EXPECT_FALSE(variables.Set("BIG2", std::string(kVariableRoom / 2, 'x')));
}

}  // namespace
}  // namespace suite
