#include "history/history_save.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "history/history_schema.h"

namespace suite {
namespace {

// Rows of one table added many at a time: one statement for as many rows
// as its parameters allow (at most kRowsAStatement), its values kept in
// one buffer whose texts keep their room from batch to batch.
class RowInserter {
 public:
  RowInserter(SqlDatabase& db, std::string head, size_t columns)
      : db_(db), head_(std::move(head)), columns_(columns) {
    rows_a_statement_ = std::max<size_t>(1, std::min(kRowsAStatement, db.MaxParameters() / columns));
    values_.resize(rows_a_statement_ * columns);
  }
  // The values of the next row, to be filled in place.
  SqlValue* NextRow() {
    if (rows_ == rows_a_statement_) Flush();
    return &values_[rows_++ * columns_];
  }
  void Flush() {
    if (rows_ == 0) return;
    if (rows_ == rows_a_statement_) {
      if (full_statement_.empty()) full_statement_ = Statement(rows_);
      db_.Execute(full_statement_, values_);
    } else {
      std::vector<SqlValue> rest(values_.begin(), values_.begin() + static_cast<long>(rows_ * columns_));
      db_.Execute(Statement(rows_), rest);
    }
    rows_ = 0;
  }

 private:
  static constexpr size_t kRowsAStatement = 500;
  std::string Statement(size_t rows) const {
    std::string row = "(";
    for (size_t c = 0; c < columns_; ++c) row += c == 0 ? "?" : ", ?";
    row += ")";
    std::string sql = head_;
    for (size_t r = 0; r < rows; ++r) sql += (r == 0 ? " " : ", ") + row;
    return sql;
  }

  SqlDatabase& db_;
  std::string head_;
  size_t columns_;
  size_t rows_a_statement_;
  size_t rows_ = 0;
  std::vector<SqlValue> values_;
  std::string full_statement_;
};

void SetInteger(SqlValue& v, int64_t n) {
  v.kind = SqlValue::kInteger;
  v.integer = n;
}
void SetReal(SqlValue& v, double x) {
  v.kind = SqlValue::kReal;
  v.real = x;
}
void SetText(SqlValue& v, const std::string& text) {
  v.kind = SqlValue::kText;
  v.text.assign(text);
}

// The codes of the report's ten columns as the figures are kept: the nine
// of the table, "" for OTROS.
std::array<std::string, 10> ColumnCodes(const SavedRun& run) {
  std::array<std::string, 10> codes;
  for (size_t k = 0; k < 9; ++k) codes[k] = run.codes[k];
  return codes;
}

// The figure a report counted: a quantity above 0. A value that is not a
// number (a damaged sum) is none.
bool Counted(double quantity) { return quantity > 0 && std::isfinite(quantity); }

void DeleteRun(SqlDatabase& db, int64_t id) {
  for (const char* table : {"run_figures", "run_items", "run_columns", "runs"})
    db.Execute(std::string("DELETE FROM ") + table + " WHERE run_id = ?", {SqlInteger(id)});
}

int64_t InsertRunRow(SqlDatabase& db, const SavedRun& run) {
  const RunIdentity& id = run.identity;
  std::unique_ptr<SqlRows> rows = db.Query(
      "INSERT INTO runs (store, business_date, program, started, ended, company, whole_and_loose,"
      " selection, amounts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING run_id",
      {SqlText(id.store), SqlText(id.business_date), SqlText(id.program), SqlText(id.started),
       SqlText(id.ended), SqlText(run.company), SqlInteger(run.whole_and_loose ? 1 : 0),
       SqlInteger(run.selection), SqlInteger(run.amounts ? 1 : 0)});
  if (!rows->Next())
    throw DatabaseError{DatabaseFault::kRefused, db.Name() + ": the run was not numbered"};
  int64_t run_id = rows->Integer(0);
  while (rows->Next()) {
  }
  return run_id;
}

void InsertColumns(SqlDatabase& db, int64_t run_id, const SavedRun& run) {
  RowInserter columns(db, "INSERT INTO run_columns (run_id, slot, code) VALUES", 3);
  for (size_t k = 0; k < 9; ++k) {
    SqlValue* v = columns.NextRow();
    SetInteger(v[0], run_id);
    SetInteger(v[1], static_cast<int64_t>(k + 1));
    SetText(v[2], run.codes[k]);
  }
  columns.Flush();
}

void InsertItems(SqlDatabase& db, int64_t run_id, const SavedRun& run) {
  RowInserter items(db,
                    "INSERT INTO run_items (run_id, kind, line, item, plu, description,"
                    " loose_per_whole, selections) VALUES",
                    8);
  std::string kind(1, ' ');
  int64_t line = 0;
  for (const SavedItem& item : run.items) {
    kind[0] = static_cast<char>(item.kind);
    SqlValue* v = items.NextRow();
    SetInteger(v[0], run_id);
    SetText(v[1], kind);
    SetInteger(v[2], ++line);
    SetText(v[3], item.code);
    SetText(v[4], item.plu);
    SetText(v[5], item.description);
    SetReal(v[6], item.loose_per_whole);
    SetText(v[7], item.selections);
  }
  items.Flush();
}

// A figure the report counted: its item, its column and its values.
struct Figure {
  const SavedItem* item;
  const std::string* code;
  double quantity, amount;
};

// The figures in the order of their key (kind, item, code), those of one
// key added: an item code or a column code that a damaged file holds twice
// is one figure, as a period adds them anyway.
std::vector<Figure> KeyedFigures(const SavedRun& run, const std::array<std::string, 10>& codes) {
  std::vector<Figure> figures;
  for (const SavedItem& item : run.items)
    for (size_t k = 0; k < 10; ++k)
      if (Counted(item.quantities[k]))
        figures.push_back({&item, &codes[k], item.quantities[k],
                           run.amounts && std::isfinite(item.amounts[k]) ? item.amounts[k] : 0});
  auto key = [](const Figure& f) { return std::tie(f.item->kind, f.item->code, *f.code); };
  std::stable_sort(figures.begin(), figures.end(),
                   [&key](const Figure& a, const Figure& b) { return key(a) < key(b); });
  std::vector<Figure> merged;
  for (const Figure& f : figures) {
    if (!merged.empty() && key(merged.back()) == key(f)) {
      merged.back().quantity += f.quantity;
      merged.back().amount += f.amount;
    } else {
      merged.push_back(f);
    }
  }
  return merged;
}

void InsertFigures(SqlDatabase& db, int64_t run_id, const SavedRun& run) {
  RowInserter figures(db, "INSERT INTO run_figures (run_id, kind, item, code, quantity, amount) VALUES",
                      6);
  std::array<std::string, 10> codes = ColumnCodes(run);
  std::string kind(1, ' ');
  for (const Figure& f : KeyedFigures(run, codes)) {
    kind[0] = static_cast<char>(f.item->kind);
    SqlValue* v = figures.NextRow();
    SetInteger(v[0], run_id);
    SetText(v[1], kind);
    SetText(v[2], f.item->code);
    SetText(v[3], *f.code);
    SetReal(v[4], f.quantity);
    SetReal(v[5], f.amount);
  }
  figures.Flush();
}

SaveOutcome SaveOnce(SqlDatabase& db, const SavedRun& run) {
  const RunIdentity& id = run.identity;
  db.BeginWriting(id.store + '\n' + id.business_date + '\n' + id.program);
  try {
    SaveOutcome outcome = SaveOutcome::kAdded;
    std::vector<int64_t> earlier;
    {
      std::unique_ptr<SqlRows> rows = db.Query(
          "SELECT run_id FROM runs WHERE store = ? AND business_date = ? AND program = ?",
          {SqlText(id.store), SqlText(id.business_date), SqlText(id.program)});
      while (rows->Next()) earlier.push_back(rows->Integer(0));
    }
    for (int64_t old_id : earlier) {
      DeleteRun(db, old_id);
      outcome = SaveOutcome::kReplaced;
    }
    int64_t run_id = InsertRunRow(db, run);
    InsertColumns(db, run_id, run);
    InsertItems(db, run_id, run);
    InsertFigures(db, run_id, run);
    db.Commit();
    return outcome;
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace

SaveOutcome SaveRun(SqlDatabase& db, const SavedRun& run) {
  BringSchemaForward(db);
  // Two saves of the same day that meet on a server take turns; should one
  // still find the other's row where it found none, it starts again and
  // replaces that row.
  for (int attempt = 1;; ++attempt) {
    try {
      return SaveOnce(db, run);
    } catch (const DatabaseError& e) {
      if (e.fault != DatabaseFault::kConflict || attempt == 3) throw;
    }
  }
}

}  // namespace suite
