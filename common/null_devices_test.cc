#include "common/null_devices.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "common/printer.h"
#include "common/record_file.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

// An Env names every device: none can be left out or set to nothing.
static_assert(!std::is_default_constructible_v<Env>);
static_assert(!std::is_assignable_v<DeviceRef<PrinterDevice>&, std::nullptr_t>);
static_assert(!std::is_assignable_v<DeviceRef<PrinterDevice>&, PrinterDevice*>);

// A tool that reaches a device it does not have meets a refusal that takes
// the fatal path of the error handler, with a fault that says what was
// missing, as the real device failing would.
TEST(NullDevices, AMissingPrinterOrFileSystemEndsTheRunThroughTheErrorPath) {
  struct Case {
    void (*step)(Session&);
    const char* fault;
  } cases[] = {
      {[](Session& s) {
         PrintText(s, "TOTAL");
         PrintLineEnd(s);
         FlushPrinter(s);
       },
       "error 25 (device fault) printing on LPT1: no printer in this tool"},
      {[](Session& s) { RecordFile file(s, "VTAPLU.VTA", 10); },
       "error 75 (path/file access error) opening VTAPLU.VTA"},
  };
  for (const Case& c : cases) {
    NullDevices none;
    testing::RecordingLog log;
    Env env{none.display, none.keyboard, none.printer, none.files, none.shell,
            none.clock,   none.sleeper,  none.interrupts, log, none.runner};
    Session s(env);
    EXPECT_EQ(testing::RunForTest(s, c.step), kExitFatal) << c.fault;
    EXPECT_EQ(log.faults, std::vector<std::string>{c.fault});
  }
}

}  // namespace
}  // namespace suite
