// The queue reader on any VENTAS.QUE: the date check and the scan through
// the read-ahead window end, and hand back no more sales than records.
#include "scan/queue.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/fakes.h"

using suite::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::testing::FakeMachine m;
  m.dir.Write(suite::kWorkingQueue, std::string(reinterpret_cast<const char*>(data), size));
  m.keyboard.TypeText("x");  // the key after a wrong date
  int64_t sales = 0;
  try {
    std::unique_ptr<suite::RecordFile> queue = suite::OpenCheckedQueue(m.session, 12);
    if (queue) {
      suite::QueueScan scan(m.session, *queue);
      suite::Sale sale;
      while (scan.Next(&sale)) {
        Require(sale.record_number >= 2 && sale.record_number > sales, "sales come in record order");
        ++sales;
      }
    }
  } catch (const suite::ProgramEnd&) {
  }
  Require(sales <= static_cast<int64_t>(size / suite::kQueueRecordLength) + 1, "no more sales than records");
  return 0;
}
