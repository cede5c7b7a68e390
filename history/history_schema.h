// The history's schema and its version. The database keeps the version it
// was last brought to in history_schema; opening it for a save or a report
// brings an older one forward step by step, each step in one transaction,
// and refuses one that a newer talhist wrote (its tables may mean what this
// version cannot tell).
#pragma once

#include <vector>

#include "history/sql_database.h"

namespace suite {

// One forward step: the statements that bring the schema from version - 1
// to version. "{ID}" in a statement stands for the column type of a key
// that the database numbers itself.
struct SchemaStep {
  int version;
  std::vector<const char*> statements;
};

// The steps of this talhist, from an empty database on.
const std::vector<SchemaStep>& HistorySchemaSteps();
int CurrentSchemaVersion(const std::vector<SchemaStep>& steps = HistorySchemaSteps());

// The version the database holds: 0 for an empty database. DatabaseError
// kDamaged when it holds tables but no history.
int StoredSchemaVersion(SqlDatabase& db);

// Brings the database to the last step's version. DatabaseError
// kNewerSchema when it is already past it.
void BringSchemaForward(SqlDatabase& db, const std::vector<SchemaStep>& steps = HistorySchemaSteps());

// Before a report: false for a database that holds no history yet; an older
// one is brought forward, one of a newer talhist refused (kNewerSchema).
bool ReadyForReports(SqlDatabase& db, const std::vector<SchemaStep>& steps = HistorySchemaSteps());

}  // namespace suite
