// A talhist built without libpq: a server base is refused, saying why.
#include "history/history_base.h"

namespace suite {

std::unique_ptr<SqlDatabase> OpenPostgresDatabase(const std::string& url) {
  throw DatabaseError{DatabaseFault::kUnreachable,
                      MaskedUrl(url) + ": this talhist was built without PostgreSQL (libpq)"};
}

}  // namespace suite
