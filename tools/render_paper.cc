// Shows what a printer file would put on paper: mode bytes removed, pages
// separated, CP437 shown as UTF-8.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/cp437.h"
#include "tests/support/paper.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_paper LPT1\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "render_paper: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  auto pages = suite::testing::ReadPaper(bytes.str());
  for (size_t p = 0; p < pages.size(); ++p) {
    std::cout << "---------------- page " << p + 1 << " (" << pages[p].size() << " lines)\n";
    for (const std::string& line : pages[p]) {
      // The receipt printer's cut command: Esc "i".
      if (line.rfind("\x1bi", 0) == 0) {
        std::cout << "- - - - - - - - - - cut - - - - - - - - - -\n";
        continue;
      }
      std::cout << suite::Cp437ToUtf8(line) << "\n";
    }
  }
  return 0;
}
