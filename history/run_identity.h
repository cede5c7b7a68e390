// Which run the work files of a folder are of, from its run record: the
// program, the queue's business date and the times of the run. Only a run
// whose figures are whole is saved.
#pragma once

#include <string>

#include "common/run_record.h"
#include "history/refusal.h"
#include "history/saved_run.h"

namespace suite {

// The identity of the run the verdict speaks of, the store left empty.
// Refusal when there is no record, the run did not end
// with whole figures, or its record names no business date.
RunIdentity IdentityOfRun(const RunVerdict& verdict);

}  // namespace suite
