/*
 * Turns the verdict on a folder's run record into the identity its figures are saved under, or
 * throws a Refusal.
 */
#include "history/run_identity.h"

#include "history/iso_dates.h"


namespace suite {
namespace {

// A date that cannot be converted gives an empty text, not a time without its day.
std::string TimeOf(const std::string& date, const std::string& time) {
  std::string iso = IsoDateOfClock(date);
  return iso.empty() ? "" : iso + " " + time;
}

}  // namespace

RunIdentity IdentityOfRun(const RunVerdict& verdict) {
  if (!verdict.found)
    throw Refusal{std::string(kRunRecordFile) +
                      " is missing: no run of a report program has left its result here"};
  if (!verdict.whole) throw Refusal{"not the figures of a whole run: " + verdict.account};
  const RunRecord& r = verdict.record;
  RunIdentity id;
  id.program = r.program;
  id.business_date = IsoDateOfQueue(r.queue_date);
  // The business date is essential, so the save stops here without one, while a start or end time
  // that cannot be converted is just left empty.
  if (id.business_date.empty())
    throw Refusal{std::string(kRunRecordFile) + " names no business date (\"" + r.queue_date +
                      "\"): the run found no date in VENTAS.QUE"};
  id.started = TimeOf(r.start_date, r.start_time);
  id.ended = TimeOf(r.end_date, r.end_time);
  return id;
}

}  // namespace suite
