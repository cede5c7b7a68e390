#include "audit/talsen.h"

#include <memory>

#include "audit/concepts.h"
#include "audit/consumption.h"
#include "audit/consumption_report.h"
#include "scan/inventory.h"
#include "audit/plu_index.h"
#include "scan/queue.h"
#include "scan/run_lock.h"
#include "audit/sales.h"
#include "audit/sales_report.h"
#include "scan/work_box.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/recorded_run.h"
#include "common/screen_frame.h"
#include "params/parameters.h"

namespace suite {
namespace {

// Error locations reported on the fatal line: the step of the run.
enum Step {
  kStepParameters = 3,
  kStepInventory = 5,
  kStepWorkFiles = 10,
  kStepAccumulate = 12,
};

// The run state of one TALSEN run.
struct TalsenRun {
  // First, so that it goes last: the work files are written back under it.
  AuditParameters parameters;
  std::string company;
  std::unique_ptr<Inventory> inventory;
  std::unique_ptr<RecordFile> lcc, sums, consumption, cards;
  ConceptDirectory concepts;
  PluIndex index;
  bool diagnostics = false;
  // Lines already on the sheet the next report starts on: the line end of
  // the form feed after the diagnostic lines, until a report prints a page.
  int lines_on_sheet = 0;
  SalesFiles sales_files() { return SalesFiles{*sums, *cards}; }
};

void ReadParameters(Session& s, TalsenRun& run) {
  SetPrinterWidth(s, kReportPrinterWidth);
  run.parameters = ReadAuditParameters(s, kStepParameters);
  StartUpDate(s);
}

void OpenInventory(Session& s, TalsenRun& run) {
  InventoryNames names = ReadInventoryNames(s, kStepInventory);
  run.inventory = std::make_unique<Inventory>(s, names, kStepInventory, InventoryReads::kWalksAndLookups);
  run.company = CompanyName(run.inventory->control.Read(1));
}

void DrawRunScreen(Session& s, TalsenRun& run) {
  RunStartProgram(s);
  s.frame.program_title = "TalSen";
  s.frame.subtitle = run.company;
  DrawHeader(s);
  s.console.SetColour(7, 0);
  DrawWorkBox(s, kConsumptionSubject);
}

void OpenWorkFiles(Session& s, TalsenRun& run) {
  Inventory& inv = *run.inventory;
  // The index build walks the LCC file beside the concept file.
  run.lcc = std::make_unique<RecordFile>(s, FileNameOf(LccName(inv.names.concepts)), kLccLength,
                                         OpenMode::kReadOnly, kStepWorkFiles, Caching::kReadAhead);
  run.sums = std::make_unique<RecordFile>(s, kSalesFile, kSalesRecordLength, OpenMode::kReadWrite,
                                          kStepWorkFiles, Caching::kInMemory);
  run.consumption = std::make_unique<RecordFile>(s, kConsumptionFile, kConsumptionRecordLength,
                                                 OpenMode::kReadWrite, kStepWorkFiles,
                                                 Caching::kInMemory);
  run.cards = std::make_unique<RecordFile>(s, kCardTableFile, kCardTableLength, OpenMode::kReadWrite,
                                           kStepWorkFiles, Caching::kInMemory);
  Record control = inv.control.Read(1);
  inv.dimensions = ParseDimensionTable(control);
  inv.allowance = AllowanceFlag(control);
  run.concepts.concept_count = inv.dimensions.ConceptCount();
  run.concepts.walked = WalkedConceptCount(inv, run.concepts.concept_count);
}

void ScanSales(Session& s, TalsenRun& run) {
  std::unique_ptr<RecordFile> queue = OpenCheckedQueue(s, kStepAccumulate);
  if (!queue) return;
  QueueScan scan(s, *queue);
  CardTable table;
  // The index points only at concepts the walk read.
  SumsAccumulator sums(*run.sums, run.concepts.walked, kSalesSumsLayout);
  SaleInQueue sale;
  // The diagnostic lines of the sales that do not count are formed in the
  // printer's pending bytes, the room kept open from one to the next:
  // nothing else prints between sales, and whatever does closes it first.
  FormedLines lines(s);
  try {
    while (scan.Next(&sale)) {
      if (CountSale(s, sums, *run.cards, table, run.index, run.concepts, sale, &lines)) run.diagnostics = true;
    }
    lines.Close();
    sums.Flush();
  } catch (...) {
    // A stop signal or the fatal path: the sales counted so far stay in
    // VTAPLU.VTA, as they would had each gone straight into its record.
    sums.FlushOnWayOut();
    throw;
  }
}

// Initialise, build and sort the index, take the queue, count the sales.
// The step ends early when the concept count is 0, when the operator cancels
// the index build, and when the queue's date is wrong. A negative count (a
// damaged control record) walks no concept: the index is empty and every
// sale is listed as having no recipe.
void Accumulate(Session& s, TalsenRun& run) {
  InitialiseSales(s, run.sales_files(), run.concepts);
  if (run.concepts.concept_count == 0) return;
  if (!BuildIndex(s, *run.inventory, *run.lcc, &run.concepts, &run.index)) {
    WriteIndexFile(s, run.index);
    return;
  }
  SortIndex(s, &run.index);
  RememberLiveConcepts(run.concepts, &run.index);
  if (run.parameters.copy_queue) CopyQueue(s, {kQueueCopyCommand});
  ScanSales(s, run);
}

void SeparateReportsFromDiagnostics(Session& s, TalsenRun& run) {
  if (!run.diagnostics) return;
  PrintFormFeed(s);
  PrintLineEnd(s);
  run.lines_on_sheet = 1;
}

void PrintSales(Session& s, TalsenRun& run) {
  if (!run.parameters.print_sales) return;
  ShowStepTitle(s, "Imprimiendo ventas...");
  if (PrintSalesReport(s, run.company, run.concepts, run.sales_files(), run.lines_on_sheet))
    run.lines_on_sheet = 0;
}

void ComputeAndPrintConsumption(Session& s, TalsenRun& run) {
  if (!run.parameters.print_consumption) return;
  ComputeConsumption(s, *run.inventory, run.concepts, ConsumptionFiles{*run.sums, *run.consumption});
  ShowStepTitle(s, "Imprimiendo consumos.");
  ConsumptionReportInput input{run.parameters, run.company, *run.consumption, *run.cards,
                               run.lines_on_sheet};
  if (PrintConsumptionReport(s, *run.inventory, input)) run.lines_on_sheet = 0;
}

// The work files go back to disk before the run shows its end, so that a
// write-back that fails (a full disk) ends the run through the error line.
void CloseWorkFiles(TalsenRun& run) {
  for (RecordFile* file : {run.sums.get(), run.consumption.get(), run.cards.get()}) file->Close();
}

void EndRun(Session& s) {
  FlushPrinterToPaper(s);
  WaitAtEndBox(s);
  ShowRunEnded(s);
}

void RunSteps(Session& s) {
  TalsenRun run;
  s.frame.stop_result = StopResult::kNotChecked;
  ReadParameters(s, run);          // steps 1 to 4
  OpenInventory(s, run);           // steps 5 and 6
  DrawRunScreen(s, run);           // steps 7 to 9
  OpenWorkFiles(s, run);           // steps 10 and 11
  Accumulate(s, run);              // step 12
  if (s.frame.stop_result == StopResult::kCancelled) {  // step 13: cancelled while building the index
    CloseWorkFiles(run);
    FlushPrinterToPaper(s);
    return;
  }
  SeparateReportsFromDiagnostics(s, run);  // step 14
  PrintSales(s, run);                      // step 15
  ComputeAndPrintConsumption(s, run);      // step 16
  CloseWorkFiles(run);
  EndRun(s);                               // steps 17 and 18
}

}  // namespace

void RunTalsen(Session& s) {
  // One report run at a time in the folder, held before the run record is
  // written: a second run waits, so it neither mixes its sums and paper
  // into this one's nor writes over its record.
  std::unique_ptr<FileHandle> folder_held = HoldFolderForRun(s, kStepWorkFiles);
  RunKeepingRecord(s, "TALSEN", [&s] { RunSteps(s); });
}

}  // namespace suite
