// Blanks taken off the ends of a text: names read from blank-padded fields,
// screen rows written to a log, the words of a command line.
#pragma once

#include <string>
#include <string_view>

namespace suite {

enum class TrimEnds { kLeading, kTrailing, kBoth };

// What fields that other programs wrote end in: blanks, or NUL bytes.
constexpr std::string_view kBlanksOrNuls{" \0", 2};

// text without the characters of `blanks` at the given ends; a text of
// blanks only becomes nothing.
//   TrimBlanks("  LA FONDA  ")                              "LA FONDA"
//   TrimBlanks("  LA FONDA  ", TrimEnds::kTrailing)         "  LA FONDA"
//   TrimBlanks("\t/bin/sh -e ", TrimEnds::kBoth, " \t")    "/bin/sh -e"
std::string TrimBlanks(std::string_view text, TrimEnds ends = TrimEnds::kBoth,
                       std::string_view blanks = " ");

}  // namespace suite
