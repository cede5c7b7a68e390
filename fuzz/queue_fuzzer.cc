// The queue reader on any VENTAS.QUE: the date check and the scan through
// the read-ahead window end, and hand back no more sales than records; the
// scan, which walks the records in memory from one stop to the next, hands
// on the sales that a plain walk reading every record by its number finds.
#include <string>
#include <vector>

#include "scan/queue.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/fakes.h"

using suite::fuzz::Require;

namespace {

// What is kept of a sale: its texts live only until the next record.
std::string Kept(const suite::Sale& s) {
  return std::to_string(s.record_number) + "|" + std::string(s.terminal) + std::string(s.plu) +
         std::string(s.item_text) + std::string(s.card) + std::string(s.second_card) + s.location + "|" +
         std::to_string(s.quantity) + "|" + std::to_string(s.amount);
}

// The plain walk, from record 2 to the last whole record or an end mark.
std::vector<std::string> WalkByNumber(const std::string& bytes) {
  suite::testing::FakeMachine m;
  m.dir.Write(suite::kWorkingQueue, bytes);
  suite::RecordFile queue(m.session, suite::kWorkingQueue, suite::kQueueRecordLength, suite::OpenMode::kReadOnly);
  std::vector<std::string> sales;
  for (int64_t n = 2; n <= queue.WholeRecordCount(); ++n) {
    suite::Record record = queue.Read(n);
    char type = record[8];
    suite::Sale sale;
    if (type == '1') {
      if (suite::ReadSale(record, n, &sale, suite::SaleAmount::kRead)) sales.push_back(Kept(sale));
    } else if (type != '0' && type != '2' && type != '3') {
      break;
    }
  }
  return sales;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  suite::testing::FakeMachine m;
  m.dir.Write(suite::kWorkingQueue, bytes);
  m.keyboard.TypeText("x");  // the key after a wrong date
  std::vector<std::string> sales;
  bool scanned = false;
  try {
    std::unique_ptr<suite::RecordFile> queue = suite::OpenCheckedQueue(m.session, 12);
    if (queue) {
      suite::QueueScan scan(m.session, *queue, suite::SaleAmount::kRead);
      suite::Sale sale;
      while (scan.Next(&sale)) {
        Require(sale.record_number >= 2 && (sales.empty() || sale.record_number > std::stoll(sales.back())),
                "sales come in record order");
        sales.push_back(Kept(sale));
      }
      Require(!scan.Next(&sale), "an ended scan stays ended");
      scanned = true;
    }
  } catch (const suite::ProgramEnd&) {
  }
  Require(sales.size() <= size / suite::kQueueRecordLength + 1, "no more sales than records");
  if (scanned) Require(sales == WalkByNumber(bytes), "the scan hands on the plain walk's sales");
  return 0;
}
