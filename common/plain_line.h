// A line of items in the shape nearly every line of the PLU list has, split
// at once. Read item by item (item_reader.h), a line costs a pass over each
// of its 28 items; split here, its bytes are looked at 64 at a time, for
// the separators, quotes and blanks among them, and only the items kept
// are taken out.
//
// The shape: items separated by commas; a quoted item starts and ends in a
// quote right at its commas, with no other quote and no comma inside; an
// unquoted item holds no quote; no item starts or ends with a blank; no
// byte below 32 (a tab, a CR) within the line. Any other line is left to the item-by-item
// reading, whose every rule (leading blanks, commas in quotes, a quoted item
// over several lines, a lone CR, text after a closing quote) then holds.
#pragma once

#include <string_view>

namespace suite {

// Splits `content`, a line without its line end, into its items as the
// item reader gives them, when the line has the shape above and exactly
// `count` items: true, with the first `kept` of them (at most count) in
// items[], views into content. False for any other line. readable_after
// is how many bytes after content may be read (and are not looked at):
// with 15 or more, the line is read where it lies.
bool SplitPlainLine(std::string_view content, size_t readable_after, int count, std::string_view* items,
                    int kept);

}  // namespace suite
