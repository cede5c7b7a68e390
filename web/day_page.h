// The page "/": the last run of the folder — its program, store, dates and
// how it ended (a partial run marked as such) — its reports as the paper
// shows them, and their figures as tables a user can sort, with the links
// that download them.
#pragma once

#include <string>

#include "web/day_paper.h"
#include "web/day_results.h"

namespace talweb {

// The store's name as the reports print it ("" when unknown).
std::string DayPage(const DayResults& day, const DayPaper& paper, const std::string& store);

}  // namespace talweb
