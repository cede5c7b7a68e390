#include "history/sqlite_database.h"

#include <sqlite3.h>

#include <unordered_map>

namespace suite {
namespace {

DatabaseFault FaultOf(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DatabaseFault::kBusy;
    case SQLITE_READONLY: return DatabaseFault::kReadOnly;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return DatabaseFault::kDamaged;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return DatabaseFault::kUnreachable;
    case SQLITE_CONSTRAINT: return DatabaseFault::kConflict;
    default: return DatabaseFault::kRefused;
  }
}

class SqliteRows : public SqlRows {
 public:
  SqliteRows(sqlite3_stmt* statement, const std::string* name, sqlite3* db)
      : statement_(statement), name_(name), db_(db) {}
  ~SqliteRows() override { sqlite3_reset(statement_); }
  bool Next() override {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DatabaseError{FaultOf(rc), *name_ + ": " + sqlite3_errmsg(db_)};
  }
  bool IsNull(int c) override { return sqlite3_column_type(statement_, c) == SQLITE_NULL; }
  int64_t Integer(int c) override { return sqlite3_column_int64(statement_, c); }
  double Real(int c) override { return sqlite3_column_double(statement_, c); }
  std::string Text(int c) override {
    const unsigned char* text = sqlite3_column_text(statement_, c);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(statement_, c)));
  }

 private:
  sqlite3_stmt* statement_;
  const std::string* name_;
  sqlite3* db_;
};

class SqliteDatabase : public SqlDatabase {
 public:
  SqliteDatabase(sqlite3* db, std::string path) : db_(db), name_(std::move(path)) {}
  ~SqliteDatabase() override {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    // A transaction still open (an error on the way) is rolled back by the close.
    sqlite3_close_v2(db_);
  }
  SqlDialect Dialect() const override { return SqlDialect::kSqlite; }
  std::string Name() const override { return name_; }
  size_t MaxParameters() const override {
    return static_cast<size_t>(sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
  }

  void Execute(const std::string& sql, const std::vector<SqlValue>& parameters) override {
    // The parameters outlive the statement's run: their texts need no copy.
    sqlite3_stmt* statement = Bound(sql, parameters, SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) Fail(rc);
  }

  std::unique_ptr<SqlRows> Query(const std::string& sql,
                                 const std::vector<SqlValue>& parameters) override {
    return std::make_unique<SqliteRows>(Bound(sql, parameters, SQLITE_TRANSIENT), &name_, db_);
  }

  // IMMEDIATE: the write lock is taken now, waited for while another
  // writer has it, rather than at the first write, where two readers
  // turning writers would both have to give up.
  void BeginWriting(const std::string&) override { Execute("BEGIN IMMEDIATE", {}); }
  void BeginSchemaChange() override { Execute("BEGIN IMMEDIATE", {}); }
  void Commit() override { Execute("COMMIT", {}); }
  void Rollback() override {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool TableExists(const std::string& table) override {
    std::unique_ptr<SqlRows> rows =
        Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {SqlText(table)});
    return rows->Next();
  }

 private:
  [[noreturn]] void Fail(int rc) {
    throw DatabaseError{FaultOf(rc), name_ + ": " + sqlite3_errmsg(db_)};
  }

  // The statement of this text, prepared once for the connection, with the
  // parameters bound in order.
  sqlite3_stmt* Bound(const std::string& sql, const std::vector<SqlValue>& parameters,
                      sqlite3_destructor_type texts) {
    sqlite3_stmt*& statement = statements_[sql];
    if (statement == nullptr) {
      int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1),
                                  SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
      if (rc != SQLITE_OK) {
        statements_.erase(sql);
        Fail(rc);
      }
    }
    sqlite3_clear_bindings(statement);
    for (size_t i = 0; i < parameters.size(); ++i) {
      const SqlValue& v = parameters[i];
      int at = static_cast<int>(i + 1);
      int rc = SQLITE_OK;
      switch (v.kind) {
        case SqlValue::kNull: rc = sqlite3_bind_null(statement, at); break;
        case SqlValue::kInteger: rc = sqlite3_bind_int64(statement, at, v.integer); break;
        case SqlValue::kReal: rc = sqlite3_bind_double(statement, at, v.real); break;
        case SqlValue::kText:
          rc = sqlite3_bind_text(statement, at, v.text.data(), static_cast<int>(v.text.size()), texts);
          break;
      }
      if (rc != SQLITE_OK) Fail(rc);
    }
    return statement;
  }

  sqlite3* db_;
  std::string name_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlDatabase> OpenSqliteDatabase(const std::string& path, SqliteOpening opening,
                                                int busy_ms) {
  sqlite3* db = nullptr;
  // Opened for writing where the file allows it; a file this user may only
  // read is opened for reading (its reports still work, a save is refused).
  // One thread uses the connection: no mutex around every call.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
              (opening == SqliteOpening::kCreate ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    if (opening == SqliteOpening::kExisting && (rc & 0xFF) == SQLITE_CANTOPEN)
      reason = "no history here (" + reason + ")";
    throw DatabaseError{DatabaseFault::kUnreachable, path + ": " + reason};
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busy_ms);
  // A day of tens of thousands of lines changes tens of megabytes of pages
  // in one transaction: kept in memory until the commit rather than spilled
  // to the file half-way. A report reads through the standard cache, its
  // memory the same for a month as for years.
  if (opening == SqliteOpening::kCreate)
    sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
  auto database = std::make_unique<SqliteDatabase>(db, path);
  // A file that is not a database says so at its first read.
  database->TableExists("history_schema");
  return database;
}

}  // namespace suite
