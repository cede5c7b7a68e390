// What the 136-column reports share: page control (51 detail lines a page,
// a form feed and a new header after that, the last page filled to 66
// lines) and the first six header lines.
#pragma once

#include <array>
#include <string>

#include <cstdint>

#include "common/printing_support.h"
#include "common/session.h"

namespace suite {

// The frame of a print loop: the printing status and the progress box
// before it, per record the stop check and the percentage (false when the
// operator cancelled), the end status and a cleared box after it.
void BeginReportPrinting(Session& s);
// Defined here: it is every record of a report.
inline bool NextReportRecord(Session& s, int64_t done, int64_t total) {
  CheckPrintStop(s);
  if (s.frame.stop_result == StopResult::kCancelled) return false;
  ShowProgressPercent(s, done, total);
  return true;
}
void EndReportPrinting(Session& s);

struct ReportPaging {
  int page = 0;
  int line_count = 51;
  bool first_page_printed = false;
  // Lines already used on the sheet where page 1 starts: 1 when a form feed
  // and its line end went out just before the report (TALSEN's separation
  // from the diagnostic lines), so that page 1 too ends on the sheet's end.
  int lines_before_first_page = 0;
};

// Run before every detail line. True when a new page began and the caller
// must print its page header now.
bool StartDetailLine(Session& s, ReportPaging& p);

// Adds the two totals lines to the count and brings the last page to 66
// lines with blank lines, counting the line end after a form feed: the one
// of the page's own feed on later pages, the one sent before the report on
// page 1.
void FillLastPage(Session& s, ReportPaging& p);

// What the first lines of a page header name: the report's title (double
// width at its tab), the company centred below it, and on line 3 the date
// the report is of.
struct ReportHeading {
  std::string title;
  int title_tab;
  std::string company;
  std::string date_text;  // "FECHA: 25-Dic-2026", or a period
};

// The date text of the day's reports: the header date of the session.
std::string HeadingDate(const Session& s);

// Lines 1 to 5 of a page header and the start of line 6 ("SISTEMA TARVO"):
// the caller adds its own items, then PrintHeadingTime ends line 6.
void PrintHeadingTop(Session& s, const ReportPaging& p, const ReportHeading& heading);
void PrintHeadingTime(Session& s);

// Lines 7 to 9 of a page header: the box top, the column headings (the
// text before them, then code k between tabs 9k + first_tab and 9k +
// first_tab + 6 with a "│", then the closing text at its tab) and the box
// bottom. The box lines and texts are CP437.
struct HeadingBox {
  std::string top, left_text, closing_text, bottom;
  int first_tab;
  int closing_tab;
};
void PrintHeadingBox(Session& s, const HeadingBox& box, const std::array<std::string, 9>& codes);

}  // namespace suite
