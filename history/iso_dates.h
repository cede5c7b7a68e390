// The history's dates, written AAAA-MM-DD so that they sort as text.
#pragma once

#include <string>

namespace suite {

// True for a real day written AAAA-MM-DD.
bool IsIsoDate(const std::string& text);

// "AAAA-MM-DD" of a date MMDDYY (the queue's) or MM-DD-YYYY (the clock's);
// "" when it is no date. Two-digit years below 80 are of this century.
std::string IsoDateOfQueue(const std::string& mmddyy);
std::string IsoDateOfClock(const std::string& mm_dd_yyyy);

// The day after a day.
std::string NextIsoDate(const std::string& iso);

}  // namespace suite
