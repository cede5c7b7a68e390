/*
 * Gathers a period's figures from the history and hands them to the drawing functions as a day
 * chart or a bar chart. PeriodChart picks one of three builders, and each starts with DaysOf,
 * which refuses a period without runs before anything else is queried. The two daily charts share
 * an axis of consecutive days, on which a day without a run carries kNoRun and a day with a run
 * but no figure carries 0, so the two stay distinct.
 */
#include "history/period_charts.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "common/screen_frame.h"
#include "groups/variants.h"
#include "history/iso_dates.h"
#include "history/refusal.h"

namespace suite {
namespace {

// Being NaN, it compares false with everything, itself included; a test for it needs std::isnan,
// not ==.
constexpr double kNoRun = std::numeric_limits<double>::quiet_NaN();

std::string LongDate(const std::string& iso) {
  return iso.substr(8, 2) + "-" + MonthName(std::stoi(iso.substr(5, 2))) + "-" + iso.substr(0, 4);
}

// Every day from the first to the last run of the period, and those that
// had a run of the program.
struct ChartDays {
  std::vector<std::string> all;
  std::set<std::string> with_run;
};

ChartDays DaysOf(SqlDatabase& db, const PeriodRequest& period) {
  ChartDays days;
  for (const StoredDay& d : QueryStoredDays(db, period)) days.with_run.insert(d.business_date);
  // Must come before the loop below, which dereferences the first and last element of the set.
  if (days.with_run.empty()) throw Refusal{"no run of the program is stored for the period"};
  // ISO dates compare as text in date order, so the loop ends after the last run's day. Runs on
  // 2024-01-30 and 2024-02-02 give four days, two of them without a run.
  for (std::string d = *days.with_run.begin(); d <= *days.with_run.rbegin(); d = NextIsoDate(d))
    days.all.push_back(d);
  return days;
}

std::string Subtitle(const ChartRequest& chart, const ChartDays& days, const std::string& program) {
  std::string lower = program;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Takes front and back of the days, which DaysOf guarantees are there. The dates are those of
  // the first and last run, which may lie inside the period asked for.
  return chart.whom + "  \xE2\x80\x94  del " + LongDate(days.all.front()) + " al " + LongDate(days.all.back()) +
         "  (" + lower + ")";
}

std::string Unit(ItemKind kind) {
  return kind == ItemKind::kConsumption ? "consumo, en unidades enteras" : "cantidad vendida";
}

// What the columns of a program are.
std::string ColumnsName(const std::string& program) {
  const GroupVariant* variant = GroupVariantNamed(program);
  // A program with no group variant is charted by card, so the null test must stay ahead of the
  // member reads.
  if (variant == nullptr || variant->groups_by == GroupKind::kCard ||
      variant->groups_by == GroupKind::kSecondCard)
    return "TARJETA";
  return variant->groups_by == GroupKind::kLocation ? "LOCALIZACION" : "TERMINAL";
}

std::string ItemChart(SqlDatabase& db, const PeriodRequest& period, const ChartRequest& chart,
                      ChartFormat format) {
  ChartDays days = DaysOf(db, period);
  std::string description;
  // The daily figures carry no texts, so the description comes from the period's lines; finding
  // none there is also how an item without figures is noticed.
  for (const PeriodLine& line : QueryPeriod(db, period).lines)
    if (line.code == chart.item) description = line.description;
  if (description.empty()) throw Refusal{chart.item + " has no figure in the period"};
  DayChart c;
  c.title = (period.kind == ItemKind::kConsumption ? "CONSUMO DIARIO DE " : "VENTA DIARIA DE ") +
            chart.item + " " + description;
  c.subtitle = Subtitle(chart, days, period.program);
  c.unit = Unit(period.kind);
  c.days = days.all;
  DaySeries series{chart.item, {}};
  std::map<std::string, double> figures;
  // The query returns one sum per date, so plain assignment loses nothing.
  for (const DayFigure& f : QueryDailyFigures(db, period, chart.item)) figures[f.business_date] = f.quantity;
  // For a day with a run but no figure of the item, figures[d] inserts and yields 0.
  for (const std::string& d : days.all)
    series.values.push_back(days.with_run.count(d) == 0 ? kNoRun : figures[d]);
  c.series.push_back(series);
  return DrawDayChart(c, format);
}

std::string ColumnsChart(SqlDatabase& db, const PeriodRequest& period, const ChartRequest& chart,
                         ChartFormat format) {
  ChartDays days = DaysOf(db, period);
  DailyColumns daily = QueryDailyColumns(db, period);
  DayChart c;
  c.title = "VENTA DIARIA POR " + ColumnsName(period.program);
  c.subtitle = Subtitle(chart, days, period.program);
  c.unit = Unit(period.kind);
  c.days = days.all;
  std::map<std::string, std::array<double, 10>> by_day;
  for (const DayColumns& d : daily.days) by_day[d.business_date] = d.quantities;
  // Columns 0 to 8 are the codes met in the period; column 9 gathers the quantities of all other
  // codes.
  for (size_t k = 0; k < 10; ++k) {
    std::string label = k < 9 ? daily.codes[k] : "OTROS";
    if (k < 9 && label == "    ") continue;
    DaySeries series{label, {}};
    bool any = false;
    for (const std::string& d : days.all) {
      // A day missing from by_day gets a zeroed array, so a run that counted nothing draws as 0 in
      // each series.
      double v = days.with_run.count(d) == 0 ? kNoRun : by_day[d][k];
      any = any || v > 0;
      series.values.push_back(v);
    }
    // A code that was met keeps its series even when it stays at zero, but OTROS is left out
    // unless some day is above zero. Days of kNoRun never set the flag, as NaN > 0 is false.
    if (any || k < 9) c.series.push_back(series);
  }
  return DrawDayChart(c, format);
}

std::string LargestChart(SqlDatabase& db, const PeriodRequest& period, const ChartRequest& chart,
                         ChartFormat format) {
  ChartDays days = DaysOf(db, period);
  BarChart c;
  std::string count = std::to_string(chart.largest);
  c.title = period.kind == ItemKind::kConsumption ? "LOS " + count + " INSUMOS DE MAYOR CONSUMO"
            : period.kind == ItemKind::kPlu       ? "LOS " + count + " PLUs MAS VENDIDOS"
                                                  : "LOS " + count + " CONCEPTOS MAS VENDIDOS";
  c.subtitle = Subtitle(chart, days, period.program);
  c.unit = Unit(period.kind) + " en el periodo";
  for (const ItemTotal& item : QueryLargestItems(db, period, chart.largest))
    c.bars.emplace_back(item.code + " " + item.description, item.quantity);
  // Reached when the period has runs, which DaysOf has checked, but none of them stored a figure
  // of this kind.
  if (c.bars.empty()) throw Refusal{"nothing was counted in the period"};
  return DrawBarChart(c, format);
}

}  // namespace

std::string PeriodChart(SqlDatabase& db, const PeriodRequest& period, const ChartRequest& chart,
                        ChartFormat format) {
  // Tested before the item, so a "tarjetas" chart ignores any item code in the request.
  if (chart.subject == "tarjetas") return ColumnsChart(db, period, chart, format);
  if (!chart.item.empty()) return ItemChart(db, period, chart, format);
  return LargestChart(db, period, chart, format);
}

}  // namespace suite
