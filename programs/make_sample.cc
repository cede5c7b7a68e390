// Writes the sample installation into a folder, or another day's queue of
// it (--dia MMDDYY) into a folder that holds it.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "fixtures/sample.h"

namespace {

bool IsDay(const char* text) {
  if (std::strlen(text) != 6) return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  std::string t = text;
  int month = std::stoi(t.substr(0, 2)), day = std::stoi(t.substr(2, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 2) {
      suite::testing::WriteSample(argv[1]);
      return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--dia") == 0 && IsDay(argv[2])) {
      suite::testing::WriteSampleDay(argv[3], argv[2]);
      return 0;
    }
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "make_sample: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: make_sample FOLDER\n       make_sample --dia MMDDYY FOLDER\n");
  return 2;
}
