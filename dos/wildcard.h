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

// The name a DOS pattern of COPY and REN makes of a file's name, part by
// part about the last dot: "*" takes the rest of the part, "?" the
// character in its place, any other character stands for itself; so
// "*.BAK" makes PLUS.TXT into PLUS.BAK and "?X*.*" makes PLUS.TXT PXUS.TXT.
std::string NameFromPattern(const std::string& pattern, const std::string& name);

}  // namespace suite
