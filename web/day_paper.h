// The paper of the last run: the pages of the printer file LPT1 that the
// run printed, as the print preview reads them. The printer file gathers
// every run's paper one after another, so the run's pages are those whose
// heading stamp (FECHA and HORA of a report page, the date and time of a
// receipt) is not earlier than the run's start in the run record, with the
// pages without a heading just before them (the run's diagnostic lines).
// Only a plain LPT1 is read, never the printer or a spooler's pipe it may
// point at, and only its last kPaperTail bytes.
#pragma once

#include <cstddef>
#include <string>

#include "common/devices.h"
#include "common/run_record.h"
#include "viewer/printout.h"

namespace talweb {

constexpr size_t kPaperTail = 8 << 20;

struct DayPaper {
  talview::Printout printout;  // the run's pages only
  std::string missing;         // why there are none, for the page
};

DayPaper ReadDayPaper(suite::FileSystem& files, const suite::RunRecord& run);

// The pages of `printout` the run printed (exposed for the tests).
talview::Printout PagesOfRun(const talview::Printout& printout, const suite::RunRecord& run);

// A page as text, one column a character, box characters as UTF-8.
std::string PageText(const talview::Page& page);

}  // namespace talweb
