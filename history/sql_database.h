// The one small interface the history keeps its runs through: a connection
// to a SQL database that runs statements with bound parameters only. SQLite
// (a file) and PostgreSQL (a server) implement it on their own client
// libraries; the schema, the saves and the period queries are written once
// above it, in the SQL the two agree on, with "?" for every parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace suite {

// What went wrong with a database, as talhist reports it: each kind has its
// own exit status (history_errors.h).
enum class DatabaseFault {
  kUnreachable,     // the file cannot be opened, the server cannot be reached
  kConnectionLost,  // the server went away during the work
  kBusy,            // another writer held the file for longer than we wait
  kReadOnly,        // the database may not be written
  kNewerSchema,     // written by a newer talhist
  kDamaged,         // not a database, or not a history
  kConflict,        // another save of the same day came first (tried again)
  kRefused,         // any other refusal of a statement
};

struct DatabaseError {
  DatabaseFault fault;
  std::string message;  // names the database as Name() does
};

struct SqlValue {
  enum Kind { kNull, kInteger, kReal, kText };
  Kind kind = kNull;
  int64_t integer = 0;
  double real = 0;
  std::string text;
};
inline SqlValue SqlInteger(int64_t v) { return SqlValue{SqlValue::kInteger, v, 0, {}}; }
inline SqlValue SqlReal(double v) { return SqlValue{SqlValue::kReal, 0, v, {}}; }
inline SqlValue SqlText(std::string v) { return SqlValue{SqlValue::kText, 0, 0, std::move(v)}; }

// The rows of a query, read one at a time.
class SqlRows {
 public:
  virtual ~SqlRows() = default;
  // The next row, or false after the last one.
  virtual bool Next() = 0;
  virtual bool IsNull(int column) = 0;
  virtual int64_t Integer(int column) = 0;
  virtual double Real(int column) = 0;
  virtual std::string Text(int column) = 0;
};

enum class SqlDialect { kSqlite, kPostgres };

class SqlDatabase {
 public:
  virtual ~SqlDatabase() = default;
  virtual SqlDialect Dialect() const = 0;
  // The database as messages name it: a file's path, or a server's URL with
  // its password masked.
  virtual std::string Name() const = 0;
  // The most parameters one statement may take.
  virtual size_t MaxParameters() const = 0;
  // Statements fail by throwing DatabaseError.
  virtual void Execute(const std::string& sql, const std::vector<SqlValue>& parameters) = 0;
  virtual std::unique_ptr<SqlRows> Query(const std::string& sql,
                                         const std::vector<SqlValue>& parameters) = 0;
  // A transaction that will write what `key` names (a run): SQLite takes
  // the file's write lock at once (waiting while another writer holds it),
  // a server makes the transactions of one key take turns, so that two
  // saves never meet half-way.
  virtual void BeginWriting(const std::string& key) = 0;
  // A transaction that changes the schema: one at a time over the whole
  // database, so that stores that meet an empty database at once create
  // it once.
  virtual void BeginSchemaChange() = 0;
  virtual void Commit() = 0;
  // Never throws: it is called on the way out of a failed transaction.
  virtual void Rollback() = 0;
  virtual bool TableExists(const std::string& table) = 0;
};

}  // namespace suite
