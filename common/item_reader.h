// Reads a text file item by item, the way the PLU list is read: items are
// separated by commas or line ends; leading blanks are skipped; an item in
// double quotes runs to the closing quote and may hold commas; an unquoted
// item runs to the next comma or line end and loses its trailing blanks.
// A line end or the end of the text right after a comma ends an empty item
// (exports leave the last item of a line empty that way); a blank line
// between items counts for nothing.
#pragma once

#include <string>
#include <string_view>

#include "common/session.h"

namespace suite {

class ItemReader {
 public:
  // A missing file is error 53, through the error handler.
  ItemReader(Session& s, const std::string& name, int location = 0);

  bool AtEnd() const;
  // The next item; reading past the end is error 62.
  std::string Next() { return std::string(NextInPlace()); }
  // The same item as the bytes of the text where it lies, valid while the
  // reader lives: a loader that keeps two items of an entry of 28 takes
  // them this way and steps over the others without building them.
  std::string_view NextInPlace();

 private:
  Session& s_;
  std::string name_;
  int location_;
  std::string text_;
  size_t at_ = 0;
  bool after_comma_ = false;  // the last item ended at a comma
};

}  // namespace suite
