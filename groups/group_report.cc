#include "groups/group_report.h"

#include "scan/quantity_columns.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/report_page.h"

namespace suite {
namespace {

struct GroupReportState {
  ReportPaging paging;
  bool printed = false;
  QuantityTotals totals;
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

// Only PLUs with a positive quantity are printed, so the row total always
// follows.
void PrintDetailLine(Session& s, GroupReportState& r, const PluRecord& plu) {
  PrintMode(s, 4);
  PrintTab(s, 3);
  PrintText(s, plu.code);
  PrintTab(s, 9);
  PrintText(s, plu.name);
  PrintQuantityColumns(s, plu.quantities, r.totals);
}

}  // namespace

bool GroupReportLists(const GroupParameters& parameters, const PluRecord& plu) {
  return plu.code != "     " && AnyPositive(plu.quantities) && PrefixSelects(parameters, plu.code);
}

void PrintGroupReport(Session& s, const GroupVariant& variant, const GroupParameters& parameters,
                      const PluList& list, GroupFiles files) {
  BeginReportPrinting(s);
  GroupReportState r;
  r.groups = ParseCardTable(files.groups.Read(1));
  Record plu_record;  // each PLU's record in turn, in room taken once
  for (int64_t n = 1; n <= list.count(); ++n) {
    plu_record.assign(files.plus.View(n));
    PluRecord plu = ParsePluRecord(plu_record);
    if (!NextReportRecord(s, n, list.count())) break;
    if (!GroupReportLists(parameters, plu)) continue;
    if (StartDetailLine(s, r.paging)) PrintPageHeader(s, variant, r, parameters.company);
    r.printed = true;
    PrintDetailLine(s, r, plu);
  }
  if (r.printed) {
    PrintQuantityTotals(s, " TOTAL: #### PLUs ", r.totals);
    FillLastPage(s, r.paging);
  }
  EndReportPrinting(s);
}

}  // namespace suite
