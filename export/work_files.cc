/*
 * Checks that the folder holds the results of a TALSEN run and opens them for the table builders.
 * The constructor of TalsenResults tests that the files exist, opens the inventory, sums and
 * cards, reads the control record, and last checks the layout of the sums. Each refusal is thrown
 * as ExportRefused, so a constructed object has passed all these checks.
 */
#include "export/work_files.h"

#include "audit/sales.h"
#include "common/exit_status.h"
#include "common/trim_blanks.h"
#include "common/csv_format.h"
#include "export/work_exports.h"
#include "groups/plu_list.h"

namespace suite {
namespace {

// The inventory is tested first, so a wrong folder is reported as such and not as a missing run.
void RequireTalsenRun(Session& s) {
  RequireFile(s, kNameFile, "this folder has no inventory (is it a station's data folder?)");
  RequireFile(s, kSalesFile, "no run of talsen has left its result here");
  RequireFile(s, kCardTableFile, "no run of talsen has left its result here");
}

// The VTAPLU.VTA of TALSEN: its first bytes are sums, never a PLU entry.
void RequireTalsenSums(RecordFile& sums) {
  if (HoldsPluEntry(sums.Read(1)))
    throw ExportRefused{kExitUsage,
                        "VTAPLU.VTA holds the PLU list of a group program (talsen2 to talsen6),"
                        " not the sales of talsen: run talsen first"};
}

// Lets the file checks run inside the initializer list, before the inventory is opened.
InventoryNames CheckedInventoryNames(Session& s) {
  RequireTalsenRun(s);
  return ReadInventoryNames(s);
}

}  // namespace

void RequireFile(Session& s, const std::string& name, const std::string& what) {
  if (!s.env.files->Exists(name)) throw ExportRefused{kExitFatal, name + " is missing: " + what};
}

// Members are initialized in declaration order, inventory first, so its argument triggers the
// checks before sums and cards open.
TalsenResults::TalsenResults(Session& s)
    // The concepts are walked through read-ahead windows, the ingredients
    // read whole: no system call per record.
    : inventory(s, CheckedInventoryNames(s), 0, InventoryReads::kWalksAndLookups),
      sums(s, kSalesFile, kSalesRecordLength, OpenMode::kReadOnly, 0, Caching::kReadAhead),
      cards(s, kCardTableFile, kCardTableLength, OpenMode::kReadOnly) {
  // Callers size their concept walks from the dimensions set here.
  Record control = inventory.control.Read(1);
  inventory.dimensions = ParseDimensionTable(control);
  inventory.allowance = AllowanceFlag(control);
  company = CompanyName(control);
  RequireTalsenSums(sums);
}

std::array<std::string, 10> SlotNames(const CardTable& table) {
  std::array<std::string, 10> names;
  // Only nine names come from the table; index 9 is always OTROS.
  for (size_t k = 0; k < 9; ++k) names[k] = CsvText(TrimBlanks(table.codes[k], TrimEnds::kLeading));
  names[9] = "OTROS";
  return names;
}

}  // namespace suite
