#include "groups/group_report.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/report_page.h"

namespace suite {
namespace {

struct GroupReportState {
  ReportPaging paging;
  bool printed = false;
  int listed = 0;
  std::array<double, 10> column_totals{};
  double grand_total = 0;
  CardTable groups;
};

void PrintPageHeader(Session& s, const GroupVariant& variant, const GroupReportState& r,
                     const std::string& company) {
  PrintHeadingTop(s, r.paging, variant.report_title, variant.title_tab, company);
  PrintHeadingTime(s);
  static const HeadingBox kBox = {
      Cp437("╒═════╤════════════════════════════╤════════╤════════╤════════╤════════╤════════╤"
            "════════╤════════╤════════╤════════╤════════╤═════════╕"),
      Cp437("│ PLU │        DESCRIPCION         │"), Cp437("OTROS  │  TOTAL  │"),
      Cp437("└─────┴────────────────────────────┴────────┴────────┴────────┴────────┴────────┴"
            "────────┴────────┴────────┴────────┴────────┴─────────┘"),
      30, 119};
  PrintHeadingBox(s, kBox, r.groups.codes);
}

void PrintDetailLine(Session& s, GroupReportState& r, const PluRecord& plu) {
  PrintMode(s, 4);
  PrintTab(s, 3);
  PrintText(s, plu.code);
  PrintTab(s, 9);
  PrintText(s, plu.name);
  double row_total = 0;
  for (int k = 1; k <= 10; ++k) {
    double q = plu.quantities[static_cast<size_t>(k - 1)];
    if (q <= 0) continue;
    PrintTab(s, 9 * k + 30);
    PrintText(s, FormatPicture("#####", q));
    row_total += q;
    r.column_totals[static_cast<size_t>(k - 1)] += q;
  }
  PrintTab(s, 129);
  PrintText(s, FormatPicture("######", row_total));
  PrintLineEnd(s);
  r.grand_total += row_total;
  ++r.listed;
}

void PrintTotals(Session& s, const GroupReportState& r) {
  PrintMode(s, 20);
  PrintLineEnd(s);
  PrintText(s, FormatPicture(" TOTAL: #### PLUs ", r.listed));
  for (int k = 1; k <= 10; ++k) {
    double total = r.column_totals[static_cast<size_t>(k - 1)];
    if (total <= 0) continue;
    PrintTab(s, 9 * k + 28);
    PrintText(s, FormatPicture("######", total));
  }
  if (r.grand_total > 0) {
    PrintTab(s, 127);
    PrintText(s, FormatPicture("#######", r.grand_total));
  }
  PrintMode(s, 4);
  PrintLineEnd(s);
}

}  // namespace

void PrintGroupReport(Session& s, const GroupVariant& variant, const GroupParameters& parameters,
                      const PluList& list, GroupFiles files) {
  BeginReportPrinting(s);
  GroupReportState r;
  r.groups = ParseCardTable(files.groups.Read(1));
  for (int64_t n = 1; n <= list.count(); ++n) {
    PluRecord plu = ParsePluRecord(files.plus.Read(n));
    if (!NextReportRecord(s, static_cast<double>(n), static_cast<double>(list.count()))) break;
    if (plu.code == "     " || !AnyPositive(plu.quantities) || !PrefixSelects(parameters, plu.code))
      continue;
    if (StartDetailLine(s, r.paging)) PrintPageHeader(s, variant, r, parameters.company);
    r.printed = true;
    PrintDetailLine(s, r, plu);
  }
  if (r.printed) {
    PrintTotals(s, r);
    FillLastPage(s, r.paging);
  }
  EndReportPrinting(s);
}

}  // namespace suite
