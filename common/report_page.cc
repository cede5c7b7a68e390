/*
 * Lays out report pages on the session's printer, from the status shown before printing to the
 * padding of the last sheet. StartDetailLine counts lines in the caller's ReportPaging and says
 * when a header is due; the caller then prints it with PrintHeadingTop, PrintHeadingTime and
 * PrintHeadingBox, in that order. FillLastPage relies on the same counts.
 */
#include "common/report_page.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/screen_frame.h"

namespace suite {

void BeginReportPrinting(Session& s) {
  ShowStatus(s, Cp437(kPrintingStatus));
  DrawProgressBox(s);
  SetProgressPosition(s);
}

void EndReportPrinting(Session& s) {
  FlushPrinterToPaper(s);
  ShowStatusAndPause(s, Cp437(kPrintedStatus));
  ClearProgressBox(s);
}

bool StartDetailLine(Session& s, ReportPaging& p) {
  if (p.first_page_printed && p.line_count < 51) {
    ++p.line_count;
    return false;
  }
  if (!p.first_page_printed) {
    p.first_page_printed = true;
    ++p.page;
    p.line_count = 1;
    return true;
  }
  PrintFormFeed(s);
  PrintLineEnd(s);
  ++p.page;
  p.line_count = 1;
  return true;
}

void FillLastPage(Session& s, ReportPaging& p) {
  p.line_count += 2;
  // 57 is the sheet's 66 lines less 9 header lines. With 10 detail lines on page 1 and nothing
  // printed before it, the count is 12 and 45 blanks follow: 9 + 12 + 45 = 66. A later page has
  // one line less because of the line end after its form feed.
  int blanks = (p.page == 1 ? 57 - p.lines_before_first_page : 56) - p.line_count;
  for (int i = 0; i < blanks; ++i) PrintLineEnd(s);
}

std::string HeadingDate(const Session& s) {
  const FrameState& f = s.frame;
  return "FECHA: " + f.header_day + "-" + f.header_month + "-" + f.header_year;
}

// The headings are a page's first lines, each formed in the printer's bytes
// as the report lines are: a report prints one every 52 lines.
void PrintHeadingTop(Session& s, const ReportPaging& p, const ReportHeading& heading) {
  static const std::string kRule(79, '\xCD');  // "═"
  static const Picture kPage("HOJA: ###");
  {
    PrinterText line(s);
    line.Mode(8).Text(" ").PrintLine();
  }
  {
    PrinterText line(s);
    line.Text(kRule).Mode(0).Text(" ").PrintLine();
  }
  {
    PrinterText line(s);
    line.Tab(2).Text(heading.date_text).Tab(71).Figure(kPage, p.page).PrintLine();
  }
  {
    PrinterText line(s);
    line.Mode(41).Tab(heading.title_tab).Text(heading.title).PrintLine();
  }
  {
    PrinterText line(s);
    line.Mode(0).Tab(CentreColumn(heading.company, 79)).Text(heading.company).PrintLine();
  }
  // The line goes on with what the report adds, then the time.
  PrinterText line(s);
  line.Tab(2).Text("SISTEMA TARVO").Print();
}

void PrintHeadingTime(Session& s) {
  PrinterText line(s);
  line.Tab(63).Text("HORA: ").Text(s.env.clock->Time()).Mode(4).Text(" ").PrintLine();
}

void PrintHeadingBox(Session& s, const HeadingBox& box, const std::array<std::string, 9>& codes) {
  static const std::string kBar = Cp437("│");
  {
    PrinterText line(s);
    line.Text(box.top).PrintLine();
  }
  {
    PrinterText line(s);
    line.Text(box.left_text);
    for (int k = 1; k <= 9; ++k) {
      // With first_tab 20, code 1 goes to tab 29 and its bar to 35, code 2 to 38 and 44; k counts
      // from 1, the array from 0.
      line.Tab(9 * k + box.first_tab).Text(codes[static_cast<size_t>(k - 1)]);
      line.Tab(9 * k + box.first_tab + 6).Text(kBar);
    }
    line.Tab(box.closing_tab).Text(box.closing_text).PrintLine();
  }
  PrinterText line(s);
  line.Text(box.bottom).PrintLine();
}

}  // namespace suite
