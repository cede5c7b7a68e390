#include "groups/group_report.h"

#include "scan/quantity_columns.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/record_fields.h"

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

}  // namespace

bool GroupReportLists(const GroupParameters& parameters, const PluRecord& plu) {
  return Lists(parameters, plu.code, plu.quantities);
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
  FormedLines lines(s);
  PrintGroupLine(lines, s, r, code, name, quantities);
}

void PrintGroupLine(FormedLines& lines, Session& s, GroupPages& r, std::string_view code, std::string_view name,
                    const std::array<double, 10>& quantities) {
  if (StartDetailLine(s, r.paging)) PrintPageHeader(s, r);
  r.printed = true;
  code = code.substr(0, 5);
  name = name.substr(0, 24);
  // Formed at once where it can be; the totals count it once either way.
  if (FormQuantityLine(lines, std::array<LineText, 2>{{{4, code}, {10, name}}}, quantities, r.totals)) return;
  PrinterText line(s);
  line.Mode(4).Tab(3).Text(code).Tab(9).Text(name);
  AddQuantityColumns(line, quantities, r.totals);
  line.PrintLine();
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
  const int64_t count = list.count();
  {
    // The lines go straight into the printer's bytes, which stay open for
    // the next from record to record: what else prints between them (a
    // page's start, a key's answer, a line of another shape) closes them.
    FormedLines lines(s);
    for (int64_t n = 1; n <= count; ++n) {
      // Read in place: nothing writes VTAPLU.VTA while the report prints.
      ReportedPlu plu = ReadReportedPlu(files.plus.View(n));
      if (!NextReportRecord(s, n, count)) break;
      if (!Lists(parameters, plu.code, plu.quantities)) continue;
      PrintGroupLine(lines, s, r, plu.code, plu.name, plu.quantities);
    }
  }
  EndGroupPages(s, r);
  EndReportPrinting(s);
}

}  // namespace suite
