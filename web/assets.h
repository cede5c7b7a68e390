// The two assets the pages use, built into the program: the style sheet
// (a layout that reads on a phone and prints cleanly) and the small script
// that sorts a table of figures when its heading is clicked. Nothing else
// is served from a file.
#pragma once

namespace talweb {

extern const char kStyleSheet[];
extern const char kSortScript[];

}  // namespace talweb
