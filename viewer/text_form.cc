/*
 * Turns a printout into one string. PageLines lays a page's characters into rows of CP437 bytes,
 * then TextForm puts a numbered rule above each page, weaves in the cut lines and converts each
 * row to UTF-8. The conversion comes last because one column is one byte only while the text is
 * still CP437.
 */
#include "viewer/text_form.h"

#include <cstddef>
#include <vector>

#include "common/cp437.h"

namespace talview {
namespace {

const char kCutLine[] = "- - - - - - - - - - cut - - - - - - - - - -\n";

// The lines of a page as CP437 text; a character printed over another
// takes its column.
std::vector<std::string> PageLines(const Page& page) {
  std::vector<std::string> lines(static_cast<size_t>(page.lines));
  for (const PrintedChar& c : page.chars) {
    if (c.line >= page.lines) continue;
    std::string& line = lines[static_cast<size_t>(c.line)];
    size_t column = static_cast<size_t>(c.column);
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column] = static_cast<char>(c.code);
  }
  return lines;
}

}  // namespace

std::string TextForm(const Printout& printout) {
  std::string out;
  for (size_t p = 0; p < printout.pages.size(); ++p) {
    const Page& page = printout.pages[p];
    out += "---------------- page " + std::to_string(p + 1) + " (" + std::to_string(page.lines) + " lines)\n";
    std::vector<std::string> lines = PageLines(page);
    size_t cut = 0;
    // Runs one step past the last line so that a cut after it still shows. The cut index only
    // moves forward, so the cuts must be in order of after_line.
    for (size_t l = 0; l <= lines.size(); ++l) {
      for (; cut < page.cuts.size() && static_cast<size_t>(page.cuts[cut].after_line) == l; ++cut) out += kCutLine;
      if (l < lines.size()) out += suite::Cp437ToUtf8(lines[l]) + "\n";
    }
  }
  return out;
}

}  // namespace talview
