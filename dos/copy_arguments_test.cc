/*
 * Runs ParseCopyArguments over a table of COPY lines and compares the sources, the destination and
 * the switches. Shown folds each name and its /A or /B into one string, so the table can also tell
 * an unset mode from a set one.
 */
#include "dos/copy_arguments.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

// A name with its /A or /B: "A.TXT", "A.TXT/A", "A.TXT/B".
std::string Shown(const CopyName& n) { return n.name + (n.text ? (*n.text ? "/A" : "/B") : ""); }

// The mode cases show its reach: in A/A+B C/B the /A marks A and carries on to B, while C first
// takes it too and then has it replaced by its own /B.
TEST(ParseCopyArguments, Table) {
  struct Case { const char* text; std::vector<std::string> sources; const char* destination; bool joined, ask, verify;
                const char* error; };
  const std::vector<Case> cases = {
      {" ORDER.QUE VENTAS.QUE", {"ORDER.QUE"}, "VENTAS.QUE", false, false, false, ""},
      {" /Y PLUS.TXT ASC-B", {"PLUS.TXT"}, "ASC-B", false, false, false, ""},
      {" /-Y /V A B", {"A"}, "B", false, true, true, ""},
      {" /-Y /Y A B", {"A"}, "B", false, false, false, ""},
      {" A+B C", {"A", "B"}, "C", true, false, false, ""},
      {" A + B+C D", {"A", "B", "C"}, "D", true, false, false, ""},
      {" /B A+B C", {"A/B", "B/B"}, "C/B", true, false, false, ""},
      {" A/A+B C/B", {"A/A", "B/A"}, "C/B", true, false, false, ""},  // /A takes A and what follows
      {" A B /A", {"A"}, "B/A", false, false, false, ""},
      {" A", {"A"}, "", false, false, false, ""},
      {" A+B", {"A", "B"}, "", true, false, false, ""},
      {"", {}, "", false, false, false, "Required parameter missing"},
      {" /Y", {}, "", false, false, false, "Required parameter missing"},
      {" A B C", {"A"}, "B", false, false, false, "Too many parameters - C"},
      {" /Q A B", {}, "", false, false, false, "Invalid switch - /Q"},
  };
  for (const Case& c : cases) {
    CopyArguments a = ParseCopyArguments(c.text);
    EXPECT_EQ(a.error, c.error) << c.text;
    // After an error only the message counts, so the names listed in those rows are not compared.
    if (!a.error.empty()) continue;
    std::vector<std::string> sources;
    for (const CopyName& n : a.sources) sources.push_back(Shown(n));
    EXPECT_EQ(sources, c.sources) << c.text;
    // A missing destination is written as an empty string in the table.
    EXPECT_EQ(a.destination ? Shown(*a.destination) : "", c.destination) << c.text;
    EXPECT_EQ(a.joined, c.joined) << c.text;
    EXPECT_EQ(a.ask_before_overwriting, c.ask) << c.text;
    EXPECT_EQ(a.verify, c.verify) << c.text;
  }
}

}  // namespace
}  // namespace suite
