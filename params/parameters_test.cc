/*
 * Checks the parsers on default and hand-made records, then reads both files through a fake
 * session. The parser tests need no machine; the last test covers the path from file bytes to
 * settings.
 */
#include "params/parameters.h"

#include <gtest/gtest.h>

#include "tests/support/fakes.h"

namespace suite {
namespace {

Record AuditRecord(const std::string& head) {
  Record r = DefaultAuditRecord();
  // Overwrites only the leading bytes, so a six-character head sets the flags and selection while
  // the record keeps its 128 bytes.
  r.replace(0, head.size(), head);
  return r;
}

TEST(AuditParameters, FreshRecordPrintsBothCopiesAndTakesAllItems) {
  AuditParameters p = ParseAuditParameters(DefaultAuditRecord());
  EXPECT_TRUE(p.print_sales);
  EXPECT_TRUE(p.print_consumption);
  EXPECT_TRUE(p.whole_and_loose);
  EXPECT_TRUE(p.copy_queue);
  EXPECT_EQ(p.selection, 0);
  EXPECT_EQ(p.selection_text, "  ");
}

TEST(AuditParameters, FlagsAreExactlyOneAndSelectionIsANumber) {
  struct Case { const char* head; bool sales, consumption, loose, copy; int selection; };
  // In "1x2 05" the characters x, 2 and blank all count as off, since a flag is on for "1" alone,
  // and "05" gives 5. One digit may stand on either side of its blank: " 7" and "7 " both give 7.
  const Case cases[] = {
      {"0101  ", false, true, false, true, 0},
      {"1x2 05", true, false, false, false, 5},
      {"111100", true, true, true, true, 0},
      {"111118", true, true, true, true, 18},
      {"1111 7", true, true, true, true, 7},
      {"11117 ", true, true, true, true, 7},
      {"1111A1", true, true, true, true, 0},  // not beginning with a number: all items
  };
  for (const Case& c : cases) {
    AuditParameters p = ParseAuditParameters(AuditRecord(c.head));
    EXPECT_EQ(p.print_sales, c.sales) << c.head;
    EXPECT_EQ(p.print_consumption, c.consumption) << c.head;
    EXPECT_EQ(p.whole_and_loose, c.loose) << c.head;
    EXPECT_EQ(p.copy_queue, c.copy) << c.head;
    EXPECT_EQ(p.selection, c.selection) << c.head;
    EXPECT_EQ(p.selection_text, std::string(c.head).substr(4, 2));
  }
}

TEST(GroupParameters, NamesLoseTrailingBlanksAndThePrefixCountsLeadingDigits) {
  Record r2 = DefaultGroupRecord2();
  GroupParameters fresh = ParseGroupParameters(DefaultGroupRecord1(), r2);
  EXPECT_TRUE(fresh.copy_queue);
  EXPECT_EQ(fresh.company, std::string(40, ' '));  // blanks only stay
  EXPECT_EQ(fresh.server, "Servidor");
  EXPECT_EQ(fresh.prefix_length, 0);

  struct Case { const char* prefix; int length; };
  // In "12 34" the count stops at the blank, giving 2 and not 4; "A1234" gives 0, so it would
  // select every PLU.
  for (Case c : {Case{"12 34", 2}, Case{"12345", 5}, Case{"A1234", 0}, Case{"12   ", 2}, Case{"     ", 0}}) {
    PutText(r2, 1, 40, " LA FONDA");
    PutText(r2, 51, 5, c.prefix);
    // A one-byte record 1 is enough, as only its first character is looked at.
    GroupParameters p = ParseGroupParameters("0", r2);
    EXPECT_FALSE(p.copy_queue);
    EXPECT_EQ(p.company, " LA FONDA");
    EXPECT_EQ(p.plu_prefix, c.prefix);
    EXPECT_EQ(p.prefix_length, c.length) << c.prefix;
  }
}

TEST(Parameters, ReadFromTheFiles) {
  testing::FakeMachine m;
  m.dir.Write("PARAME.QUE", AuditRecord("0011 3"));
  m.dir.Write("PARAMT.QUE", DefaultGroupRecord1() + DefaultGroupRecord2());
  AuditParameters a = ReadAuditParameters(m.session);
  EXPECT_FALSE(a.print_sales);
  EXPECT_EQ(a.selection, 3);
  // Comparing the whole record shows that all 128 bytes came through, not just the parsed ones.
  EXPECT_EQ(a.record, AuditRecord("0011 3"));
  GroupParameters g = ReadGroupParameters(m.session);
  // The server lies in record 2, so this also proves that the second record is found behind the
  // first.
  EXPECT_EQ(g.server, "Servidor");
}

}  // namespace
}  // namespace suite
