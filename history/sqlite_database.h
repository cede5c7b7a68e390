// The history in a SQLite file, through SQLite's own C library.
#pragma once

#include <memory>
#include <string>

#include "history/sql_database.h"

namespace suite {

enum class SqliteOpening {
  kCreate,    // a save: the file is made when it is missing
  kExisting,  // a report: a missing file is no history
};

// How long a save waits for another writer to let go of the file.
constexpr int kDefaultSqliteBusyMs = 60000;

// Opens the file at path (a Linux path); DatabaseError kUnreachable when it
// cannot be opened, kDamaged when it is not a SQLite database.
std::unique_ptr<SqlDatabase> OpenSqliteDatabase(const std::string& path, SqliteOpening opening,
                                                int busy_ms = kDefaultSqliteBusyMs);

}  // namespace suite
