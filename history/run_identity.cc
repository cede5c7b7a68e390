#include "history/run_identity.h"


namespace suite {
namespace {

bool Digits(const std::string& text, size_t from, size_t count) {
  if (text.size() < from + count) return false;
  for (size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

int Number(const std::string& text, size_t from, size_t count) {
  return std::stoi(text.substr(from, count));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool IsDay(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= days;
}

std::string Iso(const std::string& year, const std::string& month, const std::string& day) {
  std::string iso = year + "-" + month + "-" + day;
  return IsIsoDate(iso) ? iso : "";
}

std::string TimeOf(const std::string& date, const std::string& time) {
  std::string iso = IsoDateOfClock(date);
  return iso.empty() ? "" : iso + " " + time;
}

}  // namespace

bool IsIsoDate(const std::string& t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !Digits(t, 0, 4) || !Digits(t, 5, 2) ||
      !Digits(t, 8, 2))
    return false;
  return IsDay(Number(t, 0, 4), Number(t, 5, 2), Number(t, 8, 2));
}

std::string IsoDateOfQueue(const std::string& d) {
  if (d.size() != 6 || !Digits(d, 0, 6)) return "";
  std::string yy = d.substr(4, 2);
  return Iso((yy < "80" ? "20" : "19") + yy, d.substr(0, 2), d.substr(2, 2));
}

std::string IsoDateOfClock(const std::string& d) {
  if (d.size() != 10 || d[2] != '-' || d[5] != '-') return "";
  return Iso(d.substr(6, 4), d.substr(0, 2), d.substr(3, 2));
}

RunIdentity IdentityOfRun(const RunVerdict& verdict) {
  if (!verdict.found)
    throw Refusal{std::string(kRunRecordFile) +
                      " is missing: no run of a report program has left its result here"};
  if (!verdict.whole) throw Refusal{"not the figures of a whole run: " + verdict.account};
  const RunRecord& r = verdict.record;
  RunIdentity id;
  id.program = r.program;
  id.business_date = IsoDateOfQueue(r.queue_date);
  if (id.business_date.empty())
    throw Refusal{std::string(kRunRecordFile) + " names no business date (\"" + r.queue_date +
                      "\"): the run found no date in VENTAS.QUE"};
  id.started = TimeOf(r.start_date, r.start_time);
  id.ended = TimeOf(r.end_date, r.end_time);
  return id;
}

}  // namespace suite
