// A screen as the operator should see it, put together from coordinates,
// texts and colours, and compared whole with a picture of the real one.
#pragma once

#include <string>

#include "common/console.h"
#include "tests/support/fakes.h"

namespace suite::testing {

class ExpectedScreen {
 public:
  // Blank cells in the normal colour (7, 0), as the console starts.
  ExpectedScreen();
  // UTF-8 text written from (row, column) in the colour pair.
  ExpectedScreen& Put(int row, int column, const std::string& utf8, int foreground, int background);
  ExpectedScreen& Cursor(int row, int column, CursorShape shape);
  // The differences, cell by cell and of the cursor; empty when none.
  std::string Differences(const ScreenShot& shot) const;

 private:
  ScreenShot screen_;
};

}  // namespace suite::testing
