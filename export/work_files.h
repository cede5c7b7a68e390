// The work files of the last run as talcsv reads them: found, of the
// layout of the program whose table is asked for, and opened for reading
// beside the files they refer to.
#pragma once

#include <array>
#include <string>

#include "common/record_file.h"
#include "common/session.h"
#include "scan/card_table.h"
#include "scan/inventory.h"

namespace suite {

// A refusal (ExportRefused, status 1) naming the missing file and `what`
// its absence means.
void RequireFile(Session& s, const std::string& name, const std::string& what);

// What a run of TALSEN leaves: its sums (VTAPLU.VTA of its layout, refused
// with status 2 when a group program's list is there) and its card table,
// with the inventory, the dimension table and the allowance flag read.
struct TalsenResults {
  explicit TalsenResults(Session& s);
  Inventory inventory;
  RecordFile sums, cards;
  std::string company;  // of the control file, CP437
};

// Each slot's name: the code of the card table entry without its blanks
// (UTF-8), "" for a free entry, and OTROS for slot 10.
std::array<std::string, 10> SlotNames(const CardTable& table);

}  // namespace suite
