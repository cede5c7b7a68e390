#include "common/plain_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/plain_line_comparison.h"

namespace suite {
namespace {

using testing::CompareWithItemByItem;

// Which lines are taken at once, and their items as the reader gives them.
TEST(SplitPlainLine, TheCommonShapeIsTakenAndEveryOtherLeft) {
  struct Case { std::string line; int count; std::vector<std::string> items; };  // no items: left
  const std::string zeros = std::string(",0") + ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  const Case cases[] = {
      {"1,\"P11100\",\"NPLATILLO 11100\"" + zeros, 28, {"1", "P11100", "NPLATILLO 11100", "0"}},
      {"1,\"P11100\",\"N\xA5\x82\xA4\"" + zeros, 28, {"1", "P11100", "N\xA5\x82\xA4", "0"}},  // bytes over 127
      {"a,,\"\",\" b \",", 5, {"a", "", "", " b ", ""}},  // empty items, blanks inside quotes
      {"a,b", 3, {}},            // too few items for an entry
      {"a,b,c,d", 3, {}},        // too many
      {"", 1, {}},               // a blank line, which the reader steps over
      {" a,b", 2, {}},           // a leading blank, stepped over item by item
      {"a ,b", 2, {}},           // a trailing one, dropped
      {"a, b", 2, {}},
      {"a,b ", 2, {}},
      {"\"a\" ,b", 2, {}},       // text after a closing quote
      {"\"a\"x,b", 2, {}},
      {"\"a,b\",c", 2, {}},      // a comma in quotes
      {"\"a,b", 1, {}},          // a quote that closes on a later line
      {"\",a", 2, {}},
      {"a\"b,c", 2, {}},         // a quote within an unquoted item
      {"a\tb,c", 2, {}},         // a tab
      {"a\rb,c", 2, {}},         // a lone CR ends an unquoted item
  };
  // Each line read where it lies, followed by bytes of every kind looked
  // for, and from a copy, with nothing after it that may be read. The
  // lines are taken the same either way.
  for (bool in_place : {true, false}) {
    for (const Case& c : cases) {
      std::vector<std::string_view> items(c.items.size());
      const std::string after = ",\" \t\r\n\",,\"\"\x1f ,";
      std::string held = c.line + (in_place ? after + after : "");
      bool taken = SplitPlainLine(std::string_view(held.data(), c.line.size()), held.size() - c.line.size(),
                                  c.count, items.data(), static_cast<int>(items.size()));
      ASSERT_EQ(taken, !c.items.empty()) << ::testing::PrintToString(c.line) << " in place " << in_place;
      for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(items[i], c.items[i]) << c.line;
    }
    // Lines of every length up to three blocks of 64 and one over, with
    // the separators where the blocks meet.
    for (size_t length = 1; length <= 200; ++length) {
      std::string line(length, 'x');
      for (size_t k = 3; k < length; k += 7) line[k] = ',';
      if (line[length - 1] == ',') line[length - 1] = 'y';
      int commas = static_cast<int>(std::count(line.begin(), line.end(), ','));
      std::string held = line + (in_place ? std::string(16, ',') : "");
      std::vector<std::string_view> items(static_cast<size_t>(commas) + 1);
      ASSERT_TRUE(SplitPlainLine(std::string_view(held.data(), length), held.size() - length, commas + 1,
                                 items.data(), commas + 1))
          << length;
      std::string joined;
      for (std::string_view item : items) joined += std::string(item) + ",";
      EXPECT_EQ(joined, line + ",");
    }
  }
}

// Random texts of random items: plain ones and every kind the reader treats
// apart, in lines of about an entry's count of items. Troubles (a quote
// never closed, an item one or two bytes too long, the end-of-file mark)
// end or upset the rest of a text, and come only where it is told.
class RandomText {
 public:
  RandomText(unsigned seed, size_t longest_item) : random_(seed), longest_(longest_item) {}

  std::string Item(bool troubles) {
    static const std::vector<std::string> kinds = {
        "", "0", "12.50", "PAPAS GRANDES", "  x", "x  ", "\tx", "x\t", "\"NAME 1\"", "\"\"", "\"A, B\"",
        "\" A \"", "\"A\r\nB\"", "AB\"C", "\"A\"x", "\"A\" ", "A\rB", "\xA5\x82\xA4", "\"\xA4\xA5\"", "P11100",
        "\"P11100\"", "\"NPLATILLO 11100\"", std::string(1, '\0'), "\xFF,\x80", "\"A,B\"", "\"A,\""};
    if (troubles && Below(8) == 0) {
      static const char* const troubling[] = {"\"ABC", "\x1a"};
      if (Below(3) > 0) return troubling[Below(2)];
      // About the longest an item may be: one byte short, just so, one over.
      return Long(longest_ - 1 + static_cast<size_t>(Below(3)));
    }
    // Short enough that the few bytes an item can gain from the next line
    // (after a lone CR) keep it within the longest.
    const size_t room = longest_ > 8 ? longest_ - 4 : 4;
    int pick = Below(static_cast<int>(kinds.size()) + 8);
    if (pick < static_cast<int>(kinds.size())) {
      const std::string& item = kinds[static_cast<size_t>(pick)];
      if (item.size() <= room) return item;
    } else if (pick < static_cast<int>(kinds.size()) + 7) {
      // Any byte but a quote, which would open an item to the next one,
      // and the end-of-file mark.
      char byte = static_cast<char>(Below(256));
      return byte == '"' || byte == '\x1a' ? "" : std::string(1, byte);
    }
    return Long(room - static_cast<size_t>(Below(static_cast<int>(std::min<size_t>(4, room)))));
  }

  std::string Line(int count, bool troubles) {
    std::string line;
    int items = count + (Below(5) == 0 ? Below(3) - 1 : 0);
    for (int i = 0; i < items; ++i) line += (i > 0 ? "," : "") + Item(troubles);
    // A lone CR ends an unquoted item, but a quoted one runs on after it
    // to the next line end: a trouble where items may be short.
    static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\n", ",\r\n", "\r\n\r\n", "\r"};
    return line + ends[Below(troubles || longest_ > 100 ? 8 : 7)];
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // Of `length` bytes from its first character to its separator, quoted
  // or not.
  std::string Long(size_t length) {
    std::string item(length, static_cast<char>('A' + Below(26)));
    if (length >= 2 && Below(2) == 0) item = "\"" + item.substr(2) + "\"";
    return item;
  }
  std::mt19937 random_;
  size_t longest_;
};

// Taken at once or item by item, a text gives the same items, ends in the
// same place and fails (error 62) at the same item: entries of the PLU
// list's 28 items, all of each compared or the three the loader keeps, and
// entries of a few short items whose lines reach the longest an item may
// be. Every third line is random, the others of the common shape; half the
// texts have troubles in their last lines, and every third text no last
// line end.
TEST(TakePlainLine, GivesWhatTheItemByItemReadingGives) {
  struct Config { int count, kept; size_t longest; int lines, texts; };
  const size_t plu_longest = 28 * 258 + 2;
  const Config configs[] = {{28, 28, plu_longest, 3000, 8}, {28, 3, plu_longest, 3000, 8}, {4, 4, 24, 3000, 40},
                            {3, 2, 16, 2000, 40}, {1, 1, 8, 2000, 40}};
  int taken = 0, left = 0;
  for (const Config& c : configs) {
    for (int seed = 1; seed <= c.texts; ++seed) {
      RandomText random(static_cast<unsigned>(seed), c.longest);
      std::string text;
      for (int n = 0; n < c.lines; ++n) {
        if (n % 3 == 0) {
          text += random.Line(c.count, seed % 2 == 0 && n > c.lines - c.lines / 20);
          continue;
        }
        // The common shape: an entry's items, some quoted.
        std::string rest;
        for (int i = 1; i < c.count; ++i) rest += i % 3 == 1 ? ",\"AB C\"" : ",17";
        std::string first = "17";
        if (n % 5 == 4 && rest.size() < c.longest) {
          // As long as an item may be, or (with more items than one) a byte
          // longer: a line the item reader takes, made of items within it.
          size_t plus = c.count > 1 ? static_cast<size_t>(n % 2) : 0;
          first = std::string(c.longest + plus - rest.size(), 'L');
        }
        text += first + rest;
        text += n % 4 == 1 ? "\n" : "\r\n";
      }
      // Every third text without its last line end.
      if (seed % 3 == 0) text.resize(text.find_last_not_of("\r\n") + 1);
      auto result = CompareWithItemByItem(text, c.count, c.kept, c.longest);
      ASSERT_EQ(result.difference, "") << "count " << c.count << " longest " << c.longest << " seed " << seed;
      taken += result.lines_taken;
      left += c.lines - result.lines_taken;
    }
  }
  // Both readings were at work.
  EXPECT_GT(taken, 100000);
  EXPECT_GT(left, 20000);
}

}  // namespace
}  // namespace suite
