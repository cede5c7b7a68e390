// The figures of a period, added up in the database over the saved runs of
// one program in the stores asked for: per item, per card code or group key.
// The columns are the day's: the first nine codes met (by date, then by the
// column they had), every further code and each day's OTROS in column 10.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "history/saved_run.h"
#include "history/sql_database.h"

namespace suite {

struct PeriodRequest {
  std::string program;  // TALSEN, TALSEN2 .. TALSEN6
  ItemKind kind = ItemKind::kSales;
  std::string from, to;             // AAAA-MM-DD, both days included
  std::vector<std::string> stores;  // empty: every store
};

// An item over the period, with its texts of the latest day that had it.
struct PeriodLine {
  std::string code, plu, description;
  double loose_per_whole = 1;
  std::string selections;
  std::array<double, 10> quantities{};
  std::array<double, 10> amounts{};
};

struct PeriodFigures {
  std::array<std::string, 9> codes;  // "    " where fewer than nine were met
  std::vector<PeriodLine> lines;     // by item code
  int runs = 0;                      // the saved runs added up
  std::string first_date, last_date; // their first and last business day
  std::vector<std::string> stores;   // those that had a run, in name order
  // Of the latest run: its company and how its figures were printed.
  std::string company;
  bool whole_and_loose = false;
  int selection = 0;
  bool amounts = false;
};

PeriodFigures QueryPeriod(SqlDatabase& db, const PeriodRequest& request);

// One saved run as `talhist dias` lists it.
struct StoredDay {
  std::string store, business_date, program, started, ended;
};
// The runs of the period, by date, store and program; every program when
// request.program is empty.
std::vector<StoredDay> QueryStoredDays(SqlDatabase& db, const PeriodRequest& request);

// The days of one item (or, with an empty item, of every item: the day's
// total) over the period, as the charts draw them: date and the sum of the
// figures that day, every column.
struct DayFigure {
  std::string business_date;
  double quantity = 0;
};
std::vector<DayFigure> QueryDailyFigures(SqlDatabase& db, const PeriodRequest& request,
                                         const std::string& item);

// The day's figures per column of the period (the codes of QueryPeriod),
// every item added, by date.
struct DayColumns {
  std::string business_date;
  std::array<double, 10> quantities{};
};
struct DailyColumns {
  std::array<std::string, 9> codes;
  std::vector<DayColumns> days;
};
DailyColumns QueryDailyColumns(SqlDatabase& db, const PeriodRequest& request);

// The items of the period with the largest totals, largest first.
struct ItemTotal {
  std::string code, description;
  double quantity = 0;
};
std::vector<ItemTotal> QueryLargestItems(SqlDatabase& db, const PeriodRequest& request, int count);

}  // namespace suite
