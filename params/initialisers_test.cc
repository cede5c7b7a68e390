/*
 * Makes opens of both parameter files fail with each error code in a table, then checks that the
 * two writers return that code unchanged and set a message with the file name, the meaning and the
 * number. Each case gets its own fake machine, so failures set up for one code do not reach the
 * next.
 */
#include "params/initialisers.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

// What TALNEW and TALNEW2 tell on standard error, for every error a file
// open can give.
TEST(WriteDefaults, AFailureNamesTheFileAndTheError) {
  struct Case { int code; const char* reason; };
  const Case cases[] = {
      {kFileNotFound, "file not found (error 53)"},
      {kDeviceIoError, "device I/O error (error 57)"},
      {kDiskFull, "disk full (error 61)"},
      {kBadFileName, "bad file name (error 64)"},
      {kTooManyFiles, "too many files (error 67)"},
      {kPermissionDenied, "permission denied (file in use) (error 70)"},
      {kPathFileAccess, "path/file access error (error 75)"},
      {kPathNotFound, "path not found (error 76)"},
  };
  for (const Case& c : cases) {
    testing::FakeMachine m;
    m.files.FailOpens("PARAME.QUE", 1, c.code);
    m.files.FailOpens("PARAMT.QUE", 1, c.code);
    std::string error;
    EXPECT_EQ(WriteAuditDefaults(m.files, &error), c.code);
    EXPECT_EQ(error, std::string("cannot write PARAME.QUE: ") + c.reason);
    // The string still holds the PARAME.QUE message here; a failure replaces the text, never
    // appends.
    EXPECT_EQ(WriteGroupDefaults(m.files, &error), c.code);
    EXPECT_EQ(error, std::string("cannot write PARAMT.QUE: ") + c.reason);
  }
}

}  // namespace
}  // namespace suite
