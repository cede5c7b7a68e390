// The report "CONSUMO DE INSUMOS POR TARJETA": every ingredient consumed,
// per card slot and in total, in whole and loose units or in decimals,
// optionally narrowed to one selection.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/report_page.h"
#include "params/parameters.h"
#include "scan/inventory.h"

namespace suite {

// A consumption value x as printed: whole and loose units when the
// parameters ask for them and the loose part is at most 999, else decimals.
// A slot takes eight positions, a row total ten.
std::string ConsumptionFigure(double x, double loose_per_whole, bool whole_and_loose, bool row_total);

// The two numbers of x in whole and loose units, before the picture rounds
// the loose part: false when its loose part is above 999, so that the
// report prints x in decimals instead.
bool WholeAndLooseParts(double x, double loose_per_whole, double* whole, double* loose);

// The short way of ConsumptionFigure(x, loose_per_whole, true, row_total)
// for the figures of whole and loose units that fill their picture, as
// nearly all do: its 8 bytes (10 for a row total) written over room, which
// holds blanks there (those of the figure stay), and true. False, with nothing written, for a figure left to the general way:
// one printed in decimals, too wide for its field, or with a loose part
// below 0 or not a number.
bool WriteWholeAndLooseFigure(double x, double loose_per_whole, bool row_total, char* room);

// An ingredient's figures as the report counts them: the consumption of
// each slot in whole units (the slot's sum divided by W, the loose units per
// whole unit, W = 1 when 0) and the total of the figures above 0.
struct IngredientFigures {
  double loose_per_whole = 1;
  std::array<double, 10> slots{};
  double total = 0;
};
IngredientFigures WholeUnitFigures(std::string_view ingredient, const std::array<double, 10>& sums);

// Whether the report lists ingredient record n: live, consumed (a sum above
// 0) and, for a selection other than 0, flagged in selection 1 to 20 of its
// EXI record.
bool ConsumptionReportLists(std::string_view ingredient, const std::array<double, 10>& sums,
                            RecordFile& exi, int64_t n, int selection);

struct ConsumptionReportInput {
  const AuditParameters& parameters;
  const std::string& company;
  RecordFile& consumption;  // VTAINS.VTA
  RecordFile& cards;        // TARJET.VTA
  int lines_on_sheet = 0;   // lines already on the sheet of page 1
};

// True when a page was printed.
bool PrintConsumptionReport(Session& s, Inventory& inv, ConsumptionReportInput in);

// The report's pages line by line, for the day's report and for the
// history's report of a period, which names its own date text and codes.
struct ConsumptionPages {
  ReportHeading heading;
  std::string selection_text;        // after "S:" in the header
  bool whole_and_loose = false;      // the figures' form
  std::array<std::string, 9> codes;  // the column headings, four characters
  ReportPaging paging;
  bool printed = false;
  int listed = 0;
};
ConsumptionPages ConsumptionPagesOf(std::string company, std::string date_text);

// An ingredient's line (code and description cut to their columns), after
// a page header when a page begins.
void PrintConsumptionLine(Session& s, ConsumptionPages& r, std::string_view code,
                          std::string_view description, const IngredientFigures& figures);
// After the last line: the totals and the last page filled, when a page
// was printed.
void EndConsumptionPages(Session& s, ConsumptionPages& r);

}  // namespace suite
