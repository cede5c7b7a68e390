#include "groups/group_run.h"

#include <cctype>
#include <memory>

#include "scan/queue.h"
#include "scan/run_lock.h"
#include "scan/work_box.h"
#include "dos/dos_path.h"
#include "common/printer.h"
#include "common/printing_support.h"
#include "common/recorded_run.h"
#include "common/screen_frame.h"
#include "groups/group_report.h"
#include "groups/receipts.h"
#include "params/parameters.h"

namespace suite {

const char* const kPluListBatch = "PLUPRU.BAT";

namespace {

enum Step { kStepParameters = 4, kStepWorkFiles = 10, kStepQueue = 12 };

struct GroupRun {
  // First, so that it goes last: the work files are written back under it.
  GroupParameters parameters;
  std::unique_ptr<RecordFile> plus, groups, unused_index;
  PluList list;
  GroupFiles files() { return GroupFiles{*plus, *groups}; }
};

void StartUp(Session& s, const GroupVariant& variant, GroupRun& run) {
  SetPrinterWidth(s, kReportPrinterWidth);
  s.env.shell->Run(kPluListBatch);
  run.parameters = ReadGroupParameters(s, kStepParameters);
  StartUpDate(s);
  RunStartProgram(s);
  s.frame.program_title = variant.program_title;
  s.frame.subtitle = run.parameters.company;
  DrawHeader(s);
  s.console.SetColour(7, 0);
  DrawWorkBox(s, kSalesSubject);
}

void OpenWorkFiles(Session& s, GroupRun& run) {
  run.plus = std::make_unique<RecordFile>(s, "VTAPLU.VTA", kPluRecordLength, OpenMode::kReadWrite,
                                          kStepWorkFiles, Caching::kInMemory);
  run.groups = std::make_unique<RecordFile>(s, "TARJET.VTA", kCardTableLength, OpenMode::kReadWrite,
                                            kStepWorkFiles, Caching::kInMemory);
  // Opened with the others, as it always was; nothing reads or writes it.
  run.unused_index = std::make_unique<RecordFile>(s, "053PLC.VTA", 14, OpenMode::kReadWrite,
                                                  kStepWorkFiles);
}

void TakeQueue(Session& s, const GroupVariant& variant, const GroupRun& run) {
  if (!run.parameters.copy_queue) return;
  CopyQueue(s, variant.receipts ? ServerCopyCommands(run.parameters.server)
                                : std::vector<std::string>{kQueueCopyCommand});
}

void ScanSales(Session& s, const GroupVariant& variant, GroupRun& run) {
  std::unique_ptr<RecordFile> queue = OpenCheckedQueue(s, kStepQueue);
  if (!queue) return;
  QueueScan scan(s, *queue);
  CardTable table;
  SumsAccumulator sums(*run.plus, run.list.count(), PluSumsLayout(variant.receipts));
  SaleInQueue sale;
  try {
    while (scan.Next(&sale)) CountGroupSale(variant, *run.groups, sums, table, run.list, sale);
    sums.Flush();
  } catch (...) {
    // A stop signal or the fatal path: the sales counted so far stay in
    // VTAPLU.VTA, as they would had each gone straight into its record.
    sums.FlushOnWayOut();
    throw;
  }
}

void PrintReport(Session& s, const GroupVariant& variant, GroupRun& run) {
  ShowStepTitle(s, "Imprimiendo ventas...");
  if (variant.receipts) {
    PrintReceipts(s, run.parameters, run.list, run.files());
  } else {
    PrintGroupReport(s, variant, run.parameters, run.list, run.files());
  }
}

// The work files go back to disk before the run shows its end, so that a
// write-back that fails (a full disk) ends the run through the error line.
void CloseWorkFiles(GroupRun& run) {
  run.plus->Close();
  run.groups->Close();
}

void EndRun(Session& s, const GroupVariant& variant) {
  FlushPrinterToPaper(s);
  if (variant.receipts) {
    // TALSEN6 ends without waiting: it runs at the close of a shift.
    DrawEndBox(s);
    for (int i = 0; i < 6; ++i) s.console.Bell();
    ShowStatusLine(s, "");
    s.console.SetColour(7, 0);
  } else {
    WaitAtEndBox(s);
  }
  ShowRunEnded(s);
}

void RunSteps(Session& s, const GroupVariant& variant) {
  GroupRun run;
  StartUp(s, variant, run);                                     // steps 1 to 9
  OpenWorkFiles(s, run);                                        // step 10
  run.list = LoadPluList(s, *run.plus, *run.groups);            // step 11
  TakeQueue(s, variant, run);                                   // step 12
  ScanSales(s, variant, run);                                   // steps 12 and 13
  PrintReport(s, variant, run);                                 // steps 14 and 15
  CloseWorkFiles(run);
  EndRun(s, variant);                                           // steps 16 and 17
}

// The program's name in its run record: TALSEN2 .. TALSEN6.
std::string RecordedName(const GroupVariant& variant) {
  std::string name = variant.program_title;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::vector<std::string> ServerCopyCommands(const std::string& server) {
  std::string name = server;
  bool safe = IsSafeServerName(name);
  // A name that is no server name (a blank, a slash, "..", a quote, a
  // backslash) must not split the command into other words, nor let the path
  // mapping take its first part for the server: the source is quoted whole,
  // with any quote or backslash made a blank, and so reaches no file. The
  // name that was checked is the one the path holds.
  if (!safe)
    for (char& c : name)
      if (c == '"' || c == '\\') c = ' ';
  auto source = [&](const char* file) {
    std::string path = "\\\\" + name + "\\C\\POS\\" + file;
    return safe ? path : "\"" + path + "\"";
  };
  return {"COPY " + source("ORDER.QUE") + " VENTAS.QUE", "COPY " + source("POS-B"),
          "COPY " + source("POS-B.XXX")};
}

void RunGroupProgram(Session& s, const GroupVariant& variant) {
  // One report run at a time in the folder, held before the run record is
  // written: a second run waits, so it neither mixes its sums and paper
  // into this one's nor writes over its record.
  std::unique_ptr<FileHandle> folder_held = HoldFolderForRun(s, kStepWorkFiles);
  RunKeepingRecord(s, RecordedName(variant), [&s, &variant] { RunSteps(s, variant); });
}

}  // namespace suite
