/*
 * Matches file names against patterns and builds new names from them, the first with a single
 * restart point at the last star, the second in one forward pass over each part of the pattern.
 * Nothing is kept between calls.
 */
#include "dos/wildcard.h"

#include <cctype>

namespace suite {
namespace {

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// One part (before or after the last dot) of NameFromPattern.
std::string PartFromPattern(const std::string& pattern, const std::string& part) {
  std::string out;
  size_t at = 0;
  for (char p : pattern) {
    if (p == '*') {
      if (at < part.size()) out += part.substr(at);
      break;
    }
    if (p == '?') {
      if (at < part.size()) out += part[at];
    } else {
      out += p;
    }
    // Moves on even past the end of the part, where "?" adds nothing: ?X* on PLUS takes P, puts X
    // in place of L, and the star adds the rest from position 2, US.
    ++at;
  }
  return out;
}

}  // namespace

std::string NameFromPattern(const std::string& pattern, const std::string& name) {
  size_t pattern_dot = pattern.rfind('.');
  // Without a dot the pattern covers the whole name, its extension included, so "*" gives PLUS.TXT
  // back unchanged.
  if (pattern_dot == std::string::npos) return PartFromPattern(pattern, name);
  size_t name_dot = name.rfind('.');
  std::string base = name.substr(0, name_dot);
  std::string extension = name_dot == std::string::npos ? "" : name.substr(name_dot + 1);
  std::string new_base = PartFromPattern(pattern.substr(0, pattern_dot), base);
  std::string new_extension = PartFromPattern(pattern.substr(pattern_dot + 1), extension);
  return new_extension.empty() ? new_base : new_base + "." + new_extension;
}

bool HasWildcard(const std::string& pattern) { return pattern.find_first_of("*?") != std::string::npos; }

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
  // The last "*" seen and where its run ends so far: a mismatch after it
  // lets the run take one character more, so no pattern backtracks further.
  size_t p = 0, n = 0;
  size_t star = std::string::npos, star_end = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_end = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      // For *AB and AAB the first try fails at the second A; the star then takes one character, n
      // becomes 1, and AB matches from there.
      p = star + 1;
      n = ++star_end;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace suite
