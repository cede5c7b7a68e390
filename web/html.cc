/*
 * Builds pages as strings of HTML. Titles, cells, captions and messages go through Escape on their
 * way in, while the `body` given to PageFrame is already markup and goes in untouched.
 * FiguresTable adds up the figure columns in the same pass that writes the rows, and Figure
 * formats those sums for the foot.
 */
#include "web/html.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace talweb {

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // The bytes of a multi-byte UTF-8 character are 0x80 or above, so working byte by byte
      // cannot split or change one.
      default: out += c;
    }
  }
  return out;
}

std::string PageFrame(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + Escape(title) + " · TARVO</title>"
         "<link rel=\"stylesheet\" href=\"/estilo.css\"></head><body>"
         "<header><nav><a href=\"/\">El día</a></nav>"
         "<h1>" + Escape(title) + "</h1></header><main>" + body +
         "</main><script src=\"/orden.js\"></script></body></html>\n";
}

// With four decimals printed, stripping zeros stops at the point at the latest: 100 gives
// "100.0000", then "100.", then "100".
std::string Figure(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.00001 prints as "-0.0000" and strips down to "-0".
  return s == "-0" ? "0" : s;
}

std::string FiguresTable(const CsvTable& table, size_t first_figure, bool totals, const std::string& caption,
                         const std::string& link) {
  std::string out = "<div class=\"tabla\"><table class=\"cifras\" data-ordenable><caption>" +
                    Escape(caption) + "</caption><thead><tr>";
  for (size_t c = 0; c < table.heading.size(); ++c) {
    out += c >= first_figure ? "<th class=\"n\" aria-sort=\"none\">" : "<th aria-sort=\"none\">";
    out += "<button type=\"button\">" + Escape(table.heading[c]) + "</button></th>";
  }
  out += "</tr></thead><tbody>";
  std::vector<double> sums(table.heading.size(), 0);
  for (const std::vector<std::string>& row : table.rows) {
    out += "<tr>";
    for (size_t c = 0; c < row.size(); ++c) {
      out += c >= first_figure ? "<td class=\"n\">" : "<td>";
      bool linked = c == 0 && !link.empty() && !row[c].empty();
      out += linked ? "<a href=\"" + Escape(link + row[c]) + "\">" + Escape(row[c]) + "</a></td>"
                    : Escape(row[c]) + "</td>";
      // A cell beyond the heading is printed but not summed, since `sums` has one entry per
      // heading.
      if (c >= first_figure && c < sums.size()) sums[c] += std::strtod(row[c].c_str(), nullptr);
    }
    out += "</tr>";
  }
  out += "</tbody>";
  if (totals && !table.rows.empty()) {
    // The label spans the columns before the first figure, so each sum falls under its own column.
    out += "<tfoot><tr><th scope=\"row\" colspan=\"" + std::to_string(first_figure) + "\">TOTAL: " +
           std::to_string(table.rows.size()) + "</th>";
    for (size_t c = first_figure; c < sums.size(); ++c) out += "<td class=\"n\">" + Figure(sums[c]) + "</td>";
    out += "</tr></tfoot>";
  }
  return out + "</table></div>";
}

std::string ErrorPage(int status, const std::string& message) {
  return PageFrame("Error " + std::to_string(status), "<p class=\"aviso\">" + Escape(message) + "</p>");
}

}  // namespace talweb
