// Where the history is: the SQLite file TALHIST.DB of the station folder,
// another SQLite file, or a PostgreSQL server for a chain whose stores all
// save into one database. Named by --base or TARVO_HISTORY.
#pragma once

#include <memory>
#include <string>

#include "history/sql_database.h"

namespace suite {

extern const char* const kStationHistoryFile;  // TALHIST.DB

struct HistoryBase {
  bool server = false;   // a postgresql:// or postgres:// URL
  std::string location;  // the file's Linux path, or the server's URL
};

// The base a text names: a URL beginning postgresql:// or postgres:// is
// a server, anything else a file.
HistoryBase HistoryBaseOf(const std::string& text);

// The URL with its password (after "user:" or in a password= parameter)
// as "***": every message and listing names a server this way.
std::string MaskedUrl(const std::string& url);

// True when the URL holds a password (after "user:", or password=).
bool UrlHoldsPassword(const std::string& url);

enum class HistoryUse {
  kSave,    // a missing file is made
  kReport,  // a missing file is no history
};

// DatabaseError when the base cannot be opened or reached.
std::unique_ptr<SqlDatabase> OpenHistoryBase(const HistoryBase& base, HistoryUse use);

// The server through libpq; DatabaseError kUnreachable where this talhist
// was built without it.
std::unique_ptr<SqlDatabase> OpenPostgresDatabase(const std::string& url);

}  // namespace suite
