// Reads printer bytes the way they fall on paper: pages split at form feeds,
// lines at CR LF, and each character at the paper column it prints in. A
// mode sequence (Esc "!" n) prints nothing, so the text after it stands as
// many columns left of where the column count put it as the sequence had
// bytes of 32 or more.
#pragma once

#include <string>
#include <vector>

namespace suite::testing {

using Page = std::vector<std::string>;

std::vector<Page> ReadPaper(const std::string& bytes);
// Paper columns first..last of a line (1-based); columns past its end are
// blanks.
std::string Cols(const std::string& line, size_t first, size_t last);
// The modes used, in order, for checking the mode bytes a report sends.
std::vector<int> PrintModes(const std::string& bytes);

}  // namespace suite::testing
