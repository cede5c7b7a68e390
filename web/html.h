// The pieces every page is made of: text escaped for HTML, the page frame
// (head, navigation, the style sheet and the sorting script), the tables of
// figures a user can sort, and the error page.
#pragma once

#include <string>
#include <vector>

#include "web/csv_table.h"

namespace talweb {

// Text (UTF-8) as HTML text or attribute value: & < > " ' escaped.
std::string Escape(const std::string& text);

// A whole page around `body`; `title` is escaped here.
std::string PageFrame(const std::string& title, const std::string& body);

// A table whose columns sort on a click: `first_figure` is the first
// column that holds figures (right-aligned, sorted as numbers; an empty
// cell is 0); the foot adds up those columns when `totals`.
// With a `link`, the first cell of each row links to link + the cell.
std::string FiguresTable(const CsvTable& table, size_t first_figure, bool totals,
                         const std::string& caption, const std::string& link = "");

// A figure as the station tools write it: a decimal point, at most four
// decimals, no trailing zeros.
std::string Figure(double value);

// The page of a refusal: a 4xx or 5xx status with its message.
std::string ErrorPage(int status, const std::string& message);

}  // namespace talweb
