#include "groups/group_report.h"

#include "scan/quantity_columns.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/record_fields.h"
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

// What the report reads of a record of VTAPLU.VTA, where it lies.
struct ReportedPlu {
  std::string_view code, name;
  std::array<double, 10> quantities;
};

ReportedPlu ReadReportedPlu(std::string_view record) {
  ReportedPlu plu{record.substr(0, 5), record.substr(5, 24), {}};
  for (size_t k = 0; k < 10; ++k) plu.quantities[k] = GetDouble(record, kQuantitiesPosition + 8 * k);
  return plu;
}

bool Lists(const GroupParameters& parameters, std::string_view code, const std::array<double, 10>& quantities) {
  return code != "     " && AnyPositive(quantities) && PrefixSelects(parameters, code);
}

// Only PLUs with a positive quantity are printed, so the row total always
// follows.
void PrintDetailLine(Session& s, GroupReportState& r, const ReportedPlu& plu) {
  PrinterText line(s);
  line.Mode(4).Tab(3).Text(plu.code).Tab(9).Text(plu.name);
  AddQuantityColumns(line, plu.quantities, r.totals);
  line.PrintLine();
}

}  // namespace

bool GroupReportLists(const GroupParameters& parameters, const PluRecord& plu) {
  return Lists(parameters, plu.code, plu.quantities);
}

void PrintGroupReport(Session& s, const GroupVariant& variant, const GroupParameters& parameters,
                      const PluList& list, GroupFiles files) {
  BeginReportPrinting(s);
  GroupReportState r;
  r.groups = ParseCardTable(files.groups.Read(1));
  for (int64_t n = 1; n <= list.count(); ++n) {
    // Read in place: nothing writes VTAPLU.VTA while the report prints.
    ReportedPlu plu = ReadReportedPlu(files.plus.View(n));
    if (!NextReportRecord(s, n, list.count())) break;
    if (!Lists(parameters, plu.code, plu.quantities)) continue;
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
