// Reads a text file item by item, the way the PLU list is read: items are
// separated by commas or line ends; leading blanks are skipped; an item in
// double quotes runs to the closing quote and may hold commas; an unquoted
// item runs to the next comma or line end and loses its trailing blanks.
// A line end or the end of the text right after a comma ends an empty item
// (exports leave the last item of a line empty that way); a blank line
// between items counts for nothing.
//
// The text is read in pieces into a buffer of a fixed size, whatever the
// size of the file: the reader holds one item at a time, so an item longer
// than the longest its file can legally hold is no item of that file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/devices.h"
#include "common/session.h"

namespace suite {

class ItemReader {
 public:
  // A missing file is error 53, through the error handler. longest_item is
  // the most bytes an item may take, from its first character to its
  // separator, quotes included.
  ItemReader(Session& s, const std::string& name, size_t longest_item, int location = 0);

  bool AtEnd() {
    // An entry that starts right after the line end of the one before:
    // answered without a call.
    if (!after_comma_ && at_ < held_ && static_cast<unsigned char>(buffer_[at_]) > ' ') return false;
    return AtEndElsewhere();
  }
  // The next item; reading past the end is error 62, and so is an item
  // longer than longest_item, as soon as the reader meets it.
  std::string Next() { return std::string(NextInPlace()); }
  // The same item as the bytes of the text where they lie, valid until the
  // next call of the reader: a loader that keeps two items of an entry of
  // 28 copies them and steps over the others without building them.
  std::string_view NextInPlace();
  // Steps over the next count items, as that many calls of Next would.
  void SkipItems(int count);
  // Takes the next count items at once when they are the rest of a line of
  // the common shape (plain_line.h), held whole: true, the first `kept` of
  // them in items[] as NextInPlace gives them, valid as its item is. False,
  // with nothing taken, for any other text, which is then read item by item.
  bool TakePlainLine(int count, std::string_view* items, int kept);

 private:
  bool AtEndElsewhere();
  // The next item, for NextInPlace and SkipItems.
  std::string_view TakeItem();
  // Moves the bytes not yet taken to the front of the buffer and reads
  // more after them; false once the text has ended.
  bool ReadMore();
  // Error 62, through the error handler.
  void Fail();

  Session& s_;
  std::string name_;
  int location_;
  size_t longest_item_;
  std::unique_ptr<FileHandle> file_;
  std::string buffer_;       // its size never changes
  size_t at_ = 0;            // buffer_[at_, held_) is read and not yet taken
  size_t held_ = 0;
  uint64_t offset_ = 0;      // where in the file the next read starts
  bool text_ended_ = false;  // the end of the file, or its end-of-file mark, is in the buffer
  // An item that starts past here may run beyond the bytes held: more are
  // read first. Past the end of the text, never.
  ptrdiff_t refill_after_ = -1;
  bool after_comma_ = false; // the last item ended at a comma
};

}  // namespace suite
