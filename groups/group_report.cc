#include "groups/group_report.h"

#include "scan/quantity_columns.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"

namespace suite {
namespace {

void PrintPageHeader(Session& s, const GroupPages& r) {
  PrintHeadingTop(s, r.paging, r.heading);
  PrintHeadingTime(s);
  static const HeadingBox kBox = {
      Cp437("╒═════╤════════════════════════════╤════════╤════════╤════════╤════════╤════════╤"
            "════════╤════════╤════════╤════════╤════════╤═════════╕"),
      Cp437("│ PLU │        DESCRIPCION         │"), Cp437("OTROS  │  TOTAL  │"),
      Cp437("└─────┴────────────────────────────┴────────┴────────┴────────┴────────┴────────┴"
            "────────┴────────┴────────┴────────┴────────┴─────────┘"),
      30, 119};
  PrintHeadingBox(s, kBox, r.codes);
}

}  // namespace

bool GroupReportLists(const GroupParameters& parameters, const PluRecord& plu) {
  return plu.code != "     " && AnyPositive(plu.quantities) && PrefixSelects(parameters, plu.code);
}

GroupPages GroupPagesOf(const GroupVariant& variant, std::string company, std::string date_text) {
  GroupPages r;
  r.heading = ReportHeading{variant.report_title, variant.title_tab, std::move(company),
                            std::move(date_text)};
  return r;
}

// Only PLUs with a positive quantity are printed, so the row total always
// follows.
void PrintGroupLine(Session& s, GroupPages& r, std::string_view code, std::string_view name,
                    const std::array<double, 10>& quantities) {
  if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r);
  r.printed = true;
  PrintMode(s, 4);
  PrintTab(s, 3);
  PrintText(s, code.substr(0, 5));
  PrintTab(s, 9);
  PrintText(s, name.substr(0, 24));
  PrintQuantityColumns(s, quantities, r.totals);
}

void EndGroupPages(Session& s, GroupPages& r) {
  if (!r.printed) return;
  PrintQuantityTotals(s, " TOTAL: #### PLUs ", r.totals);
  FillLastPage(s, r.paging);
}

void PrintGroupReport(Session& s, const GroupVariant& variant, const GroupParameters& parameters,
                      const PluList& list, GroupFiles files) {
  BeginReportPrinting(s);
  GroupPages r = GroupPagesOf(variant, parameters.company, HeadingDate(s));
  r.codes = ParseCardTable(files.groups.Read(1)).codes;
  Record plu_record;  // each PLU's record in turn, in room taken once
  for (int64_t n = 1; n <= list.count(); ++n) {
    plu_record.assign(files.plus.View(n));
    PluRecord plu = ParsePluRecord(plu_record);
    if (!NextReportRecord(s, n, list.count())) break;
    if (!GroupReportLists(parameters, plu)) continue;
    PrintGroupLine(s, r, plu.code, plu.name, plu.quantities);
  }
  EndGroupPages(s, r);
  EndReportPrinting(s);
}

}  // namespace suite
