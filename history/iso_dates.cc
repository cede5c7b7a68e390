/*
 * Checks, converts and steps calendar dates held as text. Both converters only cut and reorder
 * characters and pass the result through Iso, where IsIsoDate decides, so an impossible date comes
 * back as "". NextIsoDate makes no such check and needs a date that IsIsoDate accepts.
 */
#include "history/iso_dates.h"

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

int DaysOfMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

std::string Iso(const std::string& year, const std::string& month, const std::string& day) {
  std::string iso = year + "-" + month + "-" + day;
  return IsIsoDate(iso) ? iso : "";
}

std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

}  // namespace

bool IsIsoDate(const std::string& t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !Digits(t, 0, 4) || !Digits(t, 5, 2) ||
      !Digits(t, 8, 2))
    return false;
  int year = Number(t, 0, 4), month = Number(t, 5, 2), day = Number(t, 8, 2);
  // The month is tested first because DaysOfMonth indexes its table with it. 2023-02-29 fails
  // here, since 29 is past 28.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysOfMonth(year, month);
}

std::string IsoDateOfQueue(const std::string& d) {
  if (d.size() != 6 || !Digits(d, 0, 6)) return "";
  std::string yy = d.substr(4, 2);
  // Two digits compare as text just as they do as numbers: 022924 gives 2024-02-29, 123199 gives
  // 1999-12-31.
  return Iso((yy < "80" ? "20" : "19") + yy, d.substr(0, 2), d.substr(2, 2));
}

std::string IsoDateOfClock(const std::string& d) {
  if (d.size() != 10 || d[2] != '-' || d[5] != '-') return "";
  return Iso(d.substr(6, 4), d.substr(0, 2), d.substr(3, 2));
}

std::string NextIsoDate(const std::string& iso) {
  int year = Number(iso, 0, 4), month = Number(iso, 5, 2), day = Number(iso, 8, 2) + 1;
  if (day > DaysOfMonth(year, month)) {
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // Adding 10000 and dropping the first digit keeps the year's leading zeros: 987 becomes 10987,
  // then "0987".
  return std::to_string(year + 10000).substr(1) + "-" + TwoDigits(month) + "-" + TwoDigits(day);
}

}  // namespace suite
