// DOS wildcards in file names: "*" stands for any run of characters, "?"
// for any one, and letters match without regard to case. A name that
// begins with a dot (a hidden file on Linux) is matched only by a pattern
// that begins with one.
#pragma once

#include <string>

namespace suite {

bool MatchesWildcard(const std::string& pattern, const std::string& name);

// The pattern holds a wildcard.
bool HasWildcard(const std::string& pattern);

}  // namespace suite
