// Charts of a period drawn with cairo, as PNG or PDF bytes: a figure per
// day (one line or bar series, or several), or the largest figures of the
// period as bars. Black, greys and line patterns only, so that a chart
// reads the same printed in black and white; axes with dates and units.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace suite {

enum class ChartFormat { kPng, kPdf };

// One series of a day chart: its figure on each day of the chart, NaN on a
// day that has no saved run (a gap, not a zero).
struct DaySeries {
  std::string label;
  std::vector<double> values;
};

struct DayChart {
  std::string title, subtitle;  // UTF-8
  std::string unit;             // the value axis's unit
  std::vector<std::string> days;  // AAAA-MM-DD, every day from first to last
  std::vector<DaySeries> series;  // one: bars; several: lines with a legend
};

struct BarChart {
  std::string title, subtitle, unit;
  std::vector<std::pair<std::string, double>> bars;  // label and figure, largest first
};

std::string DrawDayChart(const DayChart& chart, ChartFormat format);
std::string DrawBarChart(const BarChart& chart, ChartFormat format);

// The steps of a value axis from 0 to at least top: 0, step, 2 step ...,
// step a 1, 2 or 5 times a power of ten, five to ten of them.
std::vector<double> AxisSteps(double top);

}  // namespace suite
