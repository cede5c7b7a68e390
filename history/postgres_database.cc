// The history on a PostgreSQL server, through libpq.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "history/history_base.h"

namespace suite {
namespace {

// The server's error classes (SQLSTATE) as the history's faults.
DatabaseFault FaultOfState(const char* state) {
  std::string s = state == nullptr ? "" : state;
  if (s == "23505" || s == "40001" || s == "40P01") return DatabaseFault::kConflict;
  if (s == "25006" || s == "42501") return DatabaseFault::kReadOnly;
  if (s.compare(0, 2, "08") == 0 || s.compare(0, 3, "57P") == 0) return DatabaseFault::kConnectionLost;
  return DatabaseFault::kRefused;
}

// libpq's messages end with a line end.
std::string Trimmed(const char* message) {
  std::string text = message == nullptr ? "" : message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// "?" marks the parameters in the history's SQL; the server numbers them.
std::string Numbered(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + sql.size() / 4);
  bool quoted = false;
  int n = 0;
  for (char c : sql) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

class PostgresRows : public SqlRows {
 public:
  explicit PostgresRows(PGresult* result) : result_(result), rows_(PQntuples(result)) {}
  ~PostgresRows() override { PQclear(result_); }
  bool Next() override { return ++row_ < rows_; }
  bool IsNull(int c) override { return PQgetisnull(result_, row_, c) != 0; }
  int64_t Integer(int c) override { return std::strtoll(PQgetvalue(result_, row_, c), nullptr, 10); }
  double Real(int c) override { return std::strtod(PQgetvalue(result_, row_, c), nullptr); }
  std::string Text(int c) override {
    return std::string(PQgetvalue(result_, row_, c), static_cast<size_t>(PQgetlength(result_, row_, c)));
  }

 private:
  PGresult* result_;
  int rows_;
  int row_ = -1;
};

class PostgresDatabase : public SqlDatabase {
 public:
  PostgresDatabase(PGconn* connection, std::string name) : connection_(connection), name_(std::move(name)) {}
  ~PostgresDatabase() override { PQfinish(connection_); }
  SqlDialect Dialect() const override { return SqlDialect::kPostgres; }
  std::string Name() const override { return name_; }
  size_t MaxParameters() const override { return 65535; }

  void Execute(const std::string& sql, const std::vector<SqlValue>& parameters) override {
    PQclear(Run(sql, parameters));
  }
  std::unique_ptr<SqlRows> Query(const std::string& sql,
                                 const std::vector<SqlValue>& parameters) override {
    return std::make_unique<PostgresRows>(Run(sql, parameters));
  }
  // Stores save at once, each its own day; two saves of one day (a rerun
  // while the first save goes on) take turns on a lock of the day's key
  // until the first commits.
  void BeginWriting(const std::string& key) override {
    Execute("BEGIN", {});
    Execute("SELECT pg_advisory_xact_lock(hashtext(?))", {SqlText(key)});
  }
  // Stores that find an empty database at once create its tables one after
  // the other: the lock is held until the transaction ends.
  void BeginSchemaChange() override {
    Execute("BEGIN", {});
    Execute("SELECT pg_advisory_xact_lock(?)", {SqlInteger(kSchemaLock)});
  }
  void Commit() override { Execute("COMMIT", {}); }
  void Rollback() override {
    if (PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) != PQTRANS_IDLE)
      PQclear(PQexec(connection_, "ROLLBACK"));
  }
  bool TableExists(const std::string& table) override {
    std::unique_ptr<SqlRows> rows = Query(
        "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema()"
        " AND table_name = ?",
        {SqlText(table)});
    return rows->Next();
  }

 private:
  static constexpr int64_t kSchemaLock = 0x7461726f68697374;  // "tarohist"

  // The statement prepared once for the connection, then run with the
  // parameters as text.
  PGresult* Run(const std::string& sql, const std::vector<SqlValue>& parameters) {
    auto prepared = statements_.find(sql);
    if (prepared == statements_.end()) {
      std::string statement_name = "s" + std::to_string(statements_.size() + 1);
      PGresult* made = PQprepare(connection_, statement_name.c_str(), Numbered(sql).c_str(),
                                 static_cast<int>(parameters.size()), nullptr);
      Check(made);
      PQclear(made);
      prepared = statements_.emplace(sql, statement_name).first;
    }
    texts_.resize(parameters.size());
    values_.resize(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
      const SqlValue& v = parameters[i];
      std::string& text = texts_[i];
      char number[32];
      switch (v.kind) {
        case SqlValue::kNull: break;
        case SqlValue::kInteger: text = std::to_string(v.integer); break;
        case SqlValue::kReal:
          std::snprintf(number, sizeof number, "%.17g", v.real);
          text = number;
          break;
        case SqlValue::kText: text.assign(v.text); break;
      }
      values_[i] = v.kind == SqlValue::kNull ? nullptr : text.c_str();
    }
    PGresult* result = PQexecPrepared(connection_, prepared->second.c_str(),
                                      static_cast<int>(parameters.size()), values_.data(), nullptr,
                                      nullptr, 0);
    Check(result);
    return result;
  }

  void Check(PGresult* result) {
    ExecStatusType status = result == nullptr ? PGRES_FATAL_ERROR : PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    DatabaseFault fault = result == nullptr ? DatabaseFault::kConnectionLost
                                            : FaultOfState(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    if (PQstatus(connection_) != CONNECTION_OK) fault = DatabaseFault::kConnectionLost;
    std::string message = Trimmed(result != nullptr ? PQresultErrorMessage(result) : "");
    if (message.empty()) message = Trimmed(PQerrorMessage(connection_));
    PQclear(result);
    if (fault == DatabaseFault::kConnectionLost) message = "the connection was lost: " + message;
    throw DatabaseError{fault, name_ + ": " + message};
  }

  PGconn* connection_;
  std::string name_;
  std::unordered_map<std::string, std::string> statements_;
  std::vector<std::string> texts_;
  std::vector<const char*> values_;
};

}  // namespace

std::unique_ptr<SqlDatabase> OpenPostgresDatabase(const std::string& url) {
  std::string name = MaskedUrl(url);
  // The URL's own settings come last and win: a server that does not answer
  // is given up after ten seconds unless the URL says otherwise.
  const char* keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
  const char* values[] = {"10", "talhist", "UTF8", url.c_str(), nullptr};
  PGconn* connection = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
  if (connection == nullptr)
    throw DatabaseError{DatabaseFault::kUnreachable, name + ": out of memory"};
  if (PQstatus(connection) != CONNECTION_OK) {
    std::string reason = Trimmed(PQerrorMessage(connection));
    PQfinish(connection);
    throw DatabaseError{DatabaseFault::kUnreachable, name + ": cannot reach the server: " + reason};
  }
  // Notices (a table that already exists, and the like) are not for the
  // operator's log.
  PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
  return std::make_unique<PostgresDatabase>(connection, name);
}

}  // namespace suite
