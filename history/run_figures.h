// The figures of the last run in a station folder, read from the work files
// it left, as the history keeps them (saved_run.h): TALSEN's sales per
// concept and its consumption per ingredient, or a group program's
// quantities (and TALSEN6's amounts) per PLU, with the texts of that day.
#pragma once

#include <string>

#include "common/session.h"
#include "history/refusal.h"
#include "history/saved_run.h"

namespace suite {

// The run's figures into *run (all but its identity). program is the one
// that left the work files: TALSEN, TALSEN2 .. TALSEN6. Refusal when the
// files are missing, belong to another program, or do not fit together; a
// file that cannot be read ends through the error handler (ProgramEnd).
void ReadRunFigures(Session& s, const std::string& program, SavedRun* run);

}  // namespace suite
