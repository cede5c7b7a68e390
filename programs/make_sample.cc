// Writes the sample installation into a folder.
#include <cstdio>

#include "fixtures/sample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample FOLDER\n");
    return 2;
  }
  suite::testing::WriteSample(argv[1]);
  return 0;
}
