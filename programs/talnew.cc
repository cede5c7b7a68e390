// TALNEW: writes the default parameter file in the working directory.
#include <cstdio>

#include "common/posix_file_system.h"
#include "params/initialisers.h"

int main() {
  suite::PosixFileSystem files;
  std::string error;
  if (suite::WriteAuditDefaults(files, &error) != 0) {
    std::fprintf(stderr, "talnew: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
