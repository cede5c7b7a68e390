// Saving a run: one transaction holds the whole run or nothing, and a run
// of the same store, business date and program saved before is replaced in
// that same transaction (a rerun after a correction).
#pragma once

#include "history/saved_run.h"
#include "history/sql_database.h"

namespace suite {

// What the save did.
enum class SaveOutcome { kAdded, kReplaced };

// The schema is brought forward first. DatabaseError on any failure, with
// nothing of the run stored.
SaveOutcome SaveRun(SqlDatabase& db, const SavedRun& run);

}  // namespace suite
