/*
 * Turns printer bytes into pages of lines with one pass over the bytes, and lets a test cut
 * columns out of a line or list the print modes sent. A line is gathered until a line feed or form
 * feed closes it.
 */
#include "tests/support/paper.h"

#include <algorithm>

namespace suite::testing {

std::vector<Page> ReadPaper(const std::string& bytes) {
  std::vector<Page> pages(1);
  std::string line;
  bool line_open = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1b' && i + 2 < bytes.size() && bytes[i + 1] == '!') {
      i += 2;  // the mode prints nothing
      // A line holding only a mode sequence still counts as a line, though its text is empty.
      line_open = true;
      continue;
    }
    if (c == '\r') continue;
    if (c == '\n') {
      pages.back().push_back(line);
      line.clear();
      line_open = false;
      continue;
    }
    if (c == '\f') {
      if (line_open || !line.empty()) pages.back().push_back(line);
      line.clear();
      line_open = false;
      pages.emplace_back();
      continue;
    }
    line += c;
    line_open = true;
  }
  if (line_open || !line.empty()) pages.back().push_back(line);
  // A form feed at the very end opens a page nothing prints on; it is dropped, but empty input
  // still gives one empty page.
  if (pages.back().empty() && pages.size() > 1) pages.pop_back();
  return pages;
}

std::string Cols(const std::string& line, size_t first, size_t last) {
  std::string padded = line;
  // Padding first keeps substr in range: columns 2 to 4 of "AB" give "B" and two blanks.
  padded.resize(std::max(padded.size(), last), ' ');
  return padded.substr(first - 1, last - first + 1);
}

std::vector<int> PrintModes(const std::string& bytes) {
  std::vector<int> modes;
  for (size_t i = 0; i + 2 < bytes.size(); ++i)
    if (bytes[i] == '\x1b' && bytes[i + 1] == '!') modes.push_back(static_cast<unsigned char>(bytes[i + 2]));
  return modes;
}

}  // namespace suite::testing
