#include "history/period_figures.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace suite {
namespace {

// The runs of the request: "WHERE" and its parameters, for a query that
// names the runs table r. Every value is a parameter.
struct RunFilter {
  std::string sql;
  std::vector<SqlValue> parameters;
};

RunFilter FilterOf(const PeriodRequest& request) {
  RunFilter f;
  f.sql = " WHERE r.business_date >= ? AND r.business_date <= ?";
  f.parameters = {SqlText(request.from), SqlText(request.to)};
  if (!request.program.empty()) {
    f.sql += " AND r.program = ?";
    f.parameters.push_back(SqlText(request.program));
  }
  if (!request.stores.empty()) {
    f.sql += " AND r.store IN (";
    for (size_t i = 0; i < request.stores.size(); ++i) {
      f.sql += i == 0 ? "?" : ", ?";
      f.parameters.push_back(SqlText(request.stores[i]));
    }
    f.sql += ")";
  }
  return f;
}

// The filter's parameters, then the item kind.
std::vector<SqlValue> WithKind(const RunFilter& f, ItemKind kind) {
  std::vector<SqlValue> parameters = f.parameters;
  parameters.push_back(SqlText(std::string(1, static_cast<char>(kind))));
  return parameters;
}

void ReadRuns(SqlDatabase& db, const RunFilter& filter, PeriodFigures* p, std::vector<std::string>* days) {
  // In date order, the latest last; runs of one day in the order saved.
  std::unique_ptr<SqlRows> rows = db.Query(
      "SELECT r.store, r.company, r.whole_and_loose, r.selection, r.amounts, r.business_date"
      " FROM runs r" +
          filter.sql + " ORDER BY r.business_date, r.started, r.run_id",
      filter.parameters);
  std::set<std::string> stores;
  while (rows->Next()) {
    ++p->runs;
    stores.insert(rows->Text(0));
    p->company = rows->Text(1);
    p->whole_and_loose = rows->Integer(2) != 0;
    p->selection = static_cast<int>(rows->Integer(3));
    p->amounts = rows->Integer(4) != 0;
    p->last_date = rows->Text(5);
    if (p->first_date.empty()) p->first_date = p->last_date;
    if (days->empty() || days->back() != p->last_date) days->push_back(p->last_date);
  }
  p->stores.assign(stores.begin(), stores.end());
}

// The first nine codes met; the column of every code.
std::unordered_map<std::string, size_t> ReadColumns(SqlDatabase& db, const RunFilter& filter,
                                                    PeriodFigures* p) {
  p->codes.fill("    ");
  std::unordered_map<std::string, size_t> column;
  std::unique_ptr<SqlRows> rows = db.Query(
      "SELECT c.code, MIN(r.business_date || ':' || c.slot) AS first_met"
      " FROM run_columns c JOIN runs r ON r.run_id = c.run_id" +
          filter.sql + " AND c.code <> '    ' GROUP BY c.code",
      filter.parameters);
  std::vector<std::pair<std::string, std::string>> met;  // first met, code
  while (rows->Next()) met.emplace_back(rows->Text(1), rows->Text(0));
  std::sort(met.begin(), met.end());
  for (size_t k = 0; k < met.size() && k < 9; ++k) {
    p->codes[k] = met[k].second;
    column[met[k].second] = k;
  }
  return column;
}

// Which of two rows of an item's texts is the newer: the later day, then
// the later run of that day; of one run, the item's first line.
struct TextsOrder {
  std::string business_date, started;
  int64_t run_id = 0, line = 0;
  bool NewerThan(const TextsOrder& o) const {
    return std::tie(business_date, started, run_id, o.line) > std::tie(o.business_date, o.started, o.run_id, line);
  }
};

// The texts of each item as the latest run that had it kept them. The runs
// are read back from the last day in windows of days, one, two, four, up to
// a month at a time, until every item is found: most items are found in the
// last day's runs, and no query sorts or ranks a year of lines.
void ReadTexts(SqlDatabase& db, const RunFilter& filter, ItemKind kind, const std::vector<std::string>& days,
               std::map<std::string, PeriodLine>& lines) {
  std::map<std::string, TextsOrder> found;
  size_t missing = lines.size();
  size_t window = 1;
  for (size_t end = days.size(); end > 0 && missing > 0; window = std::min<size_t>(window * 2, 32)) {
    size_t begin = end > window ? end - window : 0;
    std::vector<SqlValue> parameters = WithKind(filter, kind);
    parameters.push_back(SqlText(days[begin]));
    parameters.push_back(SqlText(days[end - 1]));
    std::unique_ptr<SqlRows> rows = db.Query(
        "SELECT i.item, i.plu, i.description, i.loose_per_whole, i.selections, r.business_date, r.started,"
        " r.run_id, i.line FROM run_items i JOIN runs r ON r.run_id = i.run_id" +
            filter.sql + " AND i.kind = ? AND r.business_date >= ? AND r.business_date <= ?",
        parameters);
    std::map<std::string, TextsOrder> window_found;
    while (rows->Next()) {
      std::string item = rows->Text(0);
      auto line = lines.find(item);
      if (line == lines.end() || found.count(item) != 0) continue;  // nothing counted, or found later
      TextsOrder order{rows->Text(5), rows->Text(6), rows->Integer(7), rows->Integer(8)};
      auto best = window_found.find(item);
      if (best != window_found.end() && !order.NewerThan(best->second)) continue;
      window_found[item] = order;
      line->second.plu = rows->Text(1);
      line->second.description = rows->Text(2);
      line->second.loose_per_whole = rows->Real(3);
      line->second.selections = rows->Text(4);
    }
    missing -= window_found.size();
    found.insert(window_found.begin(), window_found.end());
    end = begin;
  }
}

}  // namespace

PeriodFigures QueryPeriod(SqlDatabase& db, const PeriodRequest& request) {
  PeriodFigures p;
  RunFilter filter = FilterOf(request);
  std::vector<std::string> days;  // with a run, in order
  ReadRuns(db, filter, &p, &days);
  if (p.runs == 0) return p;
  std::unordered_map<std::string, size_t> column = ReadColumns(db, filter, &p);
  std::map<std::string, PeriodLine> lines;
  // Added up here, day after day, rather than by the base's SUM: the order
  // a base adds in is its own, and a figure at a half (2.99999 or 3.0 wholes)
  // would print one way from SQLite and another from the chain's server.
  // Codes and dates are digits, which every collation orders alike.
  std::unique_ptr<SqlRows> rows = db.Query(
      "SELECT f.item, f.code, f.quantity, f.amount"
      " FROM run_figures f JOIN runs r ON r.run_id = f.run_id" +
          filter.sql + " AND f.kind = ? ORDER BY f.item, f.code, r.business_date, r.started, r.run_id",
      WithKind(filter, request.kind));
  PeriodLine* line = nullptr;
  std::string item, code;
  double quantity = 0, amount = 0;
  auto add_code = [&]() {
    if (line == nullptr) return;
    auto k = column.find(code);
    size_t at = k == column.end() ? 9 : k->second;
    line->quantities[at] += quantity;
    line->amounts[at] += amount;
  };
  while (rows->Next()) {
    if (line == nullptr || rows->Text(0) != item || rows->Text(1) != code) {
      add_code();
      item = rows->Text(0);
      code = rows->Text(1);
      line = &lines[item];
      line->code = item;
      quantity = amount = 0;
    }
    quantity += rows->Real(2);
    amount += rows->Real(3);
  }
  add_code();
  ReadTexts(db, filter, request.kind, days, lines);
  p.lines.reserve(lines.size());
  for (auto& entry : lines) p.lines.push_back(std::move(entry.second));
  return p;
}

std::vector<StoredDay> QueryStoredDays(SqlDatabase& db, const PeriodRequest& request) {
  RunFilter filter = FilterOf(request);
  std::unique_ptr<SqlRows> rows = db.Query(
      "SELECT r.store, r.business_date, r.program, r.started, r.ended FROM runs r" + filter.sql,
      filter.parameters);
  std::vector<StoredDay> days;
  while (rows->Next())
    days.push_back({rows->Text(0), rows->Text(1), rows->Text(2), rows->Text(3), rows->Text(4)});
  // Sorted here, by bytes: a server's collation would sort names its own way.
  std::sort(days.begin(), days.end(), [](const StoredDay& a, const StoredDay& b) {
    return std::tie(a.business_date, a.store, a.program) < std::tie(b.business_date, b.store, b.program);
  });
  return days;
}

// The charts' day figures are added up here, as the period's are: a base's
// SUM adds in an order of its own, and the same history on SQLite and on a
// chain's server would draw a day a hair apart. Rows come in an order every
// base gives alike (codes and dates are digits), and each day's figure
// receives its additions in that order.
constexpr const char* kDayOrder = " ORDER BY r.business_date, f.code, f.item, r.started, r.run_id";

std::vector<DayFigure> QueryDailyFigures(SqlDatabase& db, const PeriodRequest& request,
                                         const std::string& item) {
  RunFilter filter = FilterOf(request);
  std::vector<SqlValue> parameters = WithKind(filter, request.kind);
  std::string sql = "SELECT r.business_date, f.quantity"
                    " FROM run_figures f JOIN runs r ON r.run_id = f.run_id" +
                    filter.sql + " AND f.kind = ?";
  if (!item.empty()) {
    sql += " AND f.item = ?";
    parameters.push_back(SqlText(item));
  }
  std::unique_ptr<SqlRows> rows = db.Query(sql + kDayOrder, parameters);
  std::map<std::string, double> days;  // by date, in bytes' order
  while (rows->Next()) days[rows->Text(0)] += rows->Real(1);
  std::vector<DayFigure> figures;
  figures.reserve(days.size());
  for (const auto& [date, quantity] : days) figures.push_back({date, quantity});
  return figures;
}

DailyColumns QueryDailyColumns(SqlDatabase& db, const PeriodRequest& request) {
  RunFilter filter = FilterOf(request);
  PeriodFigures period;
  std::unordered_map<std::string, size_t> column = ReadColumns(db, filter, &period);
  DailyColumns daily;
  daily.codes = period.codes;
  std::map<std::string, std::array<double, 10>> days;
  std::unique_ptr<SqlRows> rows = db.Query(
      "SELECT r.business_date, f.code, f.quantity"
      " FROM run_figures f JOIN runs r ON r.run_id = f.run_id" +
          filter.sql + " AND f.kind = ?" + kDayOrder,
      WithKind(filter, request.kind));
  while (rows->Next()) {
    auto k = column.find(rows->Text(1));
    days[rows->Text(0)][k == column.end() ? 9 : k->second] += rows->Real(2);
  }
  for (auto& [date, quantities] : days) daily.days.push_back({date, quantities});
  return daily;
}

std::vector<ItemTotal> QueryLargestItems(SqlDatabase& db, const PeriodRequest& request, int count) {
  PeriodFigures period = QueryPeriod(db, request);
  std::vector<ItemTotal> totals;
  for (const PeriodLine& line : period.lines) {
    double total = 0;
    for (double q : line.quantities) total += q;
    totals.push_back({line.code, line.description, total});
  }
  std::sort(totals.begin(), totals.end(), [](const ItemTotal& a, const ItemTotal& b) {
    return a.quantity != b.quantity ? a.quantity > b.quantity : a.code < b.code;
  });
  if (totals.size() > static_cast<size_t>(count)) totals.resize(static_cast<size_t>(count));
  return totals;
}

std::string HistoryChangeMark(SqlDatabase& db) {
  std::string mark;
  std::unique_ptr<SqlRows> rows = db.Query("SELECT COUNT(*), MAX(run_id), SUM(run_id) FROM runs", {});
  if (rows->Next())
    for (int c = 0; c < 3; ++c) mark += (rows->IsNull(c) ? "-" : std::to_string(rows->Integer(c))) + "/";
  rows = db.Query("SELECT started, ended FROM runs WHERE run_id = (SELECT MAX(run_id) FROM runs)", {});
  if (rows->Next()) mark += rows->Text(0) + "/" + rows->Text(1);
  return mark;
}

}  // namespace suite
