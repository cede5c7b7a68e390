/*
 * Finds the first and last characters to keep and copies what lies between them into a new string.
 */
#include "common/trim_blanks.h"

namespace suite {

std::string TrimBlanks(std::string_view text, TrimEnds ends, std::string_view blanks) {
  size_t first = ends == TrimEnds::kTrailing ? 0 : text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return "";
  // An empty text has returned above, so size() - 1 cannot wrap around.
  size_t last = ends == TrimEnds::kLeading ? text.size() - 1 : text.find_last_not_of(blanks);
  if (last == std::string_view::npos) return "";
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace suite
