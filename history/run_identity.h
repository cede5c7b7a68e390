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

// "AAAA-MM-DD" of a date MMDDYY (the queue's) or MM-DD-YYYY (the clock's);
// "" when it is no date. Two-digit years below 80 are of this century.
std::string IsoDateOfQueue(const std::string& mmddyy);
std::string IsoDateOfClock(const std::string& mm_dd_yyyy);

// True for a real day written AAAA-MM-DD.
bool IsIsoDate(const std::string& text);

}  // namespace suite
