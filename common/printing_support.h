// What the report programs share while printing: the stop check run once per
// printed record, and the progress box with its percentage.
#pragma once

#include <cstdint>
#include <string>

#include "common/keys.h"
#include "common/printer.h"
#include "common/session.h"

namespace suite {

extern const char* const kPrintingStatus;   // "Está imprimiendo, ..."
extern const char* const kPrintedStatus;    // "La impresión terminó, ..."
extern const char* const kCancelledStatus;  // "La impresión fué cancelada..."

constexpr int kReportPrinterWidth = 150;

// CheckPrintStop's answer to a key that came: a "P" pauses the printing
// until the operator goes on or cancels; any other key is no pause.
void AnswerPrintKey(Session& s, const std::string& key);
// Sets frame.stop_result: cancelled, paused and went on, or no pause.
// Defined here: a report asks once per record, nearly always with no key.
// Lines a report forms in the printer's bytes stay open across records:
// the answer to a key hands the printer its bytes, which closes them.
inline void CheckPrintStop(Session& s) {
  // What was printed so far is on its way before the key is looked at, so
  // that "P" stops the paper where the operator sees it. A plain file has no
  // paper in motion: it is written only when a key came. (Lines are never
  // formed for a device.)
  if (!s.env.printer->IsPlainFile()) FlushPrinter(s);
  std::string key = InKey(s);
  if (key.empty()) {
    s.frame.stop_result = StopResult::kNoPause;
    return;
  }
  AnswerPrintKey(s, key);
}
void DrawProgressBox(Session& s);
void SetProgressPosition(Session& s);
// The percentage done, records done x 100 / total (a total of 0 counts as 1),
// at row 19, column 70 (the progress position, in its colour), with the
// screen brought up to date. Shown once per report record: kept as its
// numbers until the screen is looked at, and defined here, so that the
// record costs no call.
inline void ShowProgressPercent(Session& s, int64_t done, int64_t total) {
  constexpr unsigned char kColour = ColourByte(15, 7);
  s.console.PrintFigure(19, 70, kColour, "###.##%", done, total == 0 ? 1 : total);
  s.console.Refresh(false);
}
void ClearProgressBox(Session& s);
// ShowProgressPercent over a walk of records 1 to total, shown only at the
// records where its text changes: between them it would show the same text
// again, as the screen already holds it. The text is done x 10000 / total
// rounded (halves up), so the first record past each hundredth is worked
// out once.
class WalkProgress {
 public:
  explicit WalkProgress(int64_t total) : total_(total == 0 ? 1 : total) {}
  // ShowProgressPercent(s, done, total) for the walk's record `done`, the
  // records counted up by one from 1.
  void Show(Session& s, int64_t done) {
    if (done < next_change_) return;
    ShowProgressPercent(s, done, total_);
    next_change_ = NextChange(done);
  }
  // The last record that shows what the one shown last shows.
  int64_t last_alike() const { return next_change_ - 1; }

 private:
  // The first record past `done` whose hundredths differ from its own.
  int64_t NextChange(int64_t done) const {
    // Far beyond any list, the products below would not fit: every record.
    if (done < 0 || done > kLargestCounted || total_ > kLargestCounted) return done + 1;
    int64_t hundredths = (done * 20000 + total_) / (2 * total_);
    // The smallest d with d x 20000 + total >= (hundredths + 1) x 2 x total.
    int64_t next = ((2 * hundredths + 1) * total_ + 19999) / 20000;
    return next > done ? next : done + 1;
  }
  static constexpr int64_t kLargestCounted = int64_t{1} << 40;
  int64_t total_;
  int64_t next_change_ = 0;
};

}  // namespace suite
