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

bool NextReportRecord(Session& s, int64_t done, int64_t total) {
  CheckPrintStop(s);
  if (s.frame.stop_result == StopResult::kCancelled) return false;
  ShowProgressPercent(s, done, total);
  return true;
}

void EndReportPrinting(Session& s) {
  FlushPrinterToPaper(s);
  ShowStatusAndPause(s, Cp437(kPrintedStatus));
  ClearProgressBox(s);
}

bool StartDetailLine(Session& s, ReportPaging& p) {
  if (!p.first_page_printed) {
    p.first_page_printed = true;
    ++p.page;
    p.line_count = 1;
    return true;
  }
  if (p.line_count < 51) {
    ++p.line_count;
    return false;
  }
  PrintFormFeed(s);
  PrintLineEnd(s);
  ++p.page;
  p.line_count = 1;
  return true;
}

void FillLastPage(Session& s, ReportPaging& p) {
  p.line_count += 2;
  int blanks = (p.page == 1 ? 57 - p.lines_before_first_page : 56) - p.line_count;
  for (int i = 0; i < blanks; ++i) PrintLineEnd(s);
}

std::string HeadingDate(const Session& s) {
  const FrameState& f = s.frame;
  return "FECHA: " + f.header_day + "-" + f.header_month + "-" + f.header_year;
}

void PrintHeadingTop(Session& s, const ReportPaging& p, const ReportHeading& heading) {
  PrintMode(s, 8);
  PrintText(s, " ");
  PrintLineEnd(s);
  PrintText(s, std::string(79, '\xCD'));  // "═"
  PrintMode(s, 0);
  PrintText(s, " ");
  PrintLineEnd(s);
  PrintTab(s, 2);
  PrintText(s, heading.date_text);
  PrintTab(s, 71);
  PrintText(s, FormatPicture("HOJA: ###", p.page));
  PrintLineEnd(s);
  PrintMode(s, 41);
  PrintTab(s, heading.title_tab);
  PrintText(s, heading.title);
  PrintLineEnd(s);
  PrintMode(s, 0);
  PrintTab(s, CentreColumn(heading.company, 79));
  PrintText(s, heading.company);
  PrintLineEnd(s);
  PrintTab(s, 2);
  PrintText(s, "SISTEMA TARVO");
}

void PrintHeadingTime(Session& s) {
  PrintTab(s, 63);
  PrintText(s, "HORA: " + s.env.clock->Time());
  PrintMode(s, 4);
  PrintText(s, " ");
  PrintLineEnd(s);
}

void PrintHeadingBox(Session& s, const HeadingBox& box, const std::array<std::string, 9>& codes) {
  PrintText(s, box.top);
  PrintLineEnd(s);
  PrintText(s, box.left_text);
  for (int k = 1; k <= 9; ++k) {
    PrintTab(s, 9 * k + box.first_tab);
    PrintText(s, codes[static_cast<size_t>(k - 1)]);
    PrintTab(s, 9 * k + box.first_tab + 6);
    PrintText(s, Cp437("│"));
  }
  PrintTab(s, box.closing_tab);
  PrintText(s, box.closing_text);
  PrintLineEnd(s);
  PrintText(s, box.bottom);
  PrintLineEnd(s);
}

}  // namespace suite
