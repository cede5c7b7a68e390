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
inline void CheckPrintStop(Session& s) {
  // What was printed so far is on its way before the key is looked at, so
  // that "P" stops the paper where the operator sees it. A plain file has no
  // paper in motion: it is written only when a key came.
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

}  // namespace suite
