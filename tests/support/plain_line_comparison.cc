/*
 * Steps two readers through the same text in lockstep, one trying TakePlainLine before each single
 * item, the other using Next alone. At each step the ends are compared first, then either a whole
 * line against count single items or one item against one. The first disagreement is returned in
 * difference.
 */
#include "tests/support/plain_line_comparison.h"

#include <string_view>
#include <vector>

#include "common/item_reader.h"
#include "common/session.h"
#include "tests/support/fakes.h"

namespace suite::testing {
namespace {

// One item, or the error that ended the reading.
struct Reading {
  bool failed = false;
  std::string item;
};

// Turns the ProgramEnd a bad read throws into a value, so that the errors of both readers can be
// compared like items.
Reading NextOf(ItemReader& reader) {
  try {
    return {false, reader.Next()};
  } catch (const ProgramEnd&) {
    return {true, ""};
  }
}

std::string Shown(const Reading& r) {
  return r.failed ? "error 62" : "\"" + r.item + "\"";
}

}  // namespace

PlainLineComparison CompareWithItemByItem(const std::string& text, int count, int kept, size_t longest_item) {
  PlainLineComparison result;
  auto differ = [&](const std::string& what) {
    // result.items counts the items already matched, so the one that differs is the next, counted
    // from 1.
    result.difference = "item " + std::to_string(result.items + 1) + ": " + what;
    return result;
  };
  // Each reading on its own machine: an error of one leaves the other as it was.
  FakeMachine at_once_machine, by_item_machine;
  at_once_machine.dir.Write("ASC-B", text);
  by_item_machine.dir.Write("ASC-B", text);
  ItemReader at_once(at_once_machine.session, "ASC-B", longest_item);
  ItemReader by_item(by_item_machine.session, "ASC-B", longest_item);
  std::vector<std::string_view> taken(static_cast<size_t>(count));
  for (;;) {
    bool ended = at_once.AtEnd();
    if (ended != by_item.AtEnd())
      return differ(ended ? "the end only when lines are taken at once" : "the end only item by item");
    if (ended) return result;
    if (at_once.TakePlainLine(count, taken.data(), kept)) {
      ++result.lines_taken;
      // Items from kept on are still read one by one, to keep both readers at the same place, but
      // their text is not compared.
      for (int i = 0; i < count; ++i, ++result.items) {
        Reading r = NextOf(by_item);
        if (r.failed) return differ("a line taken at once is an error item by item");
        if (i < kept && r.item != taken[static_cast<size_t>(i)])
          return differ("\"" + std::string(taken[static_cast<size_t>(i)]) + "\" at once, " + Shown(r) + " item by item");
      }
      continue;
    }
    Reading a = NextOf(at_once), b = NextOf(by_item);
    if (a.failed != b.failed || a.item != b.item)
      return differ(Shown(a) + " after lines taken at once, " + Shown(b) + " item by item");
    ++result.items;
    // Both readings failed alike, which is agreement, and nothing is read after an error.
    if (a.failed) return result;
  }
}

}  // namespace suite::testing
