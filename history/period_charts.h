// The charts of a period from the history: an item's figure per day, the
// day's total per card code or group key, or the period's largest items.
#pragma once

#include <string>

#include "history/chart_drawing.h"
#include "history/period_figures.h"

namespace suite {

struct ChartRequest {
  std::string subject;  // "consumo", "ventas" or "tarjetas"
  std::string item;     // one item's code; "" for the largest items
  int largest = 10;     // how many of them
  std::string whom;     // the company or the stores, for the subtitle
};

// The chart's bytes. Refusal (refusal.h) when the period has no run, or the
// item no figure in it.
std::string PeriodChart(SqlDatabase& db, const PeriodRequest& period, const ChartRequest& chart,
                        ChartFormat format);

}  // namespace suite
