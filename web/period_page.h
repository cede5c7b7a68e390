// The period pages, from the history: /periodo shows, for each program that
// has runs in the period, its period reports as talhist prints them (the
// paper as text in its columns) and their figures as tables a user can
// sort, with the charts of the period beside them (the day's total per
// card or group key, the largest items; an item's code opens its chart
// over the days); /periodo/grafica.png draws one of those charts. Every
// store of the history, or one.
#pragma once

#include <string>
#include <vector>

#include "common/session.h"
#include "history/sql_database.h"
#include "web/period_query.h"
#include "web/web_exchange.h"

namespace talweb {

// The stores that have runs in the history, in name order.
std::vector<std::string> HistoryStores(suite::SqlDatabase& db);

// The page; an empty query (not `chosen`) shows the form alone. A store the
// history does not know is 400.
WebReply PeriodPage(suite::SqlDatabase& db, suite::Session& s, const PeriodQuery& q, bool chosen);

// The chart's PNG; 404 when the period has no figure for it.
WebReply PeriodChartReply(suite::SqlDatabase& db, const PeriodQuery& q);

}  // namespace talweb
