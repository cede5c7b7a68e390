// The work box at rows 8 to 14, column 27, that the report programs write
// their progress into, and its closing form with "FIN DE PROCESO".
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// The texts that tell what a program computes: the frame's row 9, the step
// title written over it and the status text after the box.
struct WorkBoxSubject {
  const char* frame_row;
  const char* title;
  const char* status;
};
extern const WorkBoxSubject kConsumptionSubject;  // TALSEN
extern const WorkBoxSubject kSalesSubject;        // TALSEN2 to TALSEN6

void DrawWorkBox(Session& s, const WorkBoxSubject& subject);
void DrawEndBox(Session& s);
// Row 9, column 29, colour (4, 7).
void ShowStepTitle(Session& s, const std::string& title);
// Row 11 (system) and row 12 (file), column 37, colour (1, 7).
void ShowWorkSystem(Session& s, const std::string& text);
void ShowWorkFile(Session& s, const std::string& text);
// The percentage done, done x 100 / total, with the picture "###.##" at
// row 13, column 37.
void ShowWorkProgress(Session& s, int64_t done, int64_t total);
// A loop over many records moves the figure faster than any screen shows
// it: it gives the figure at every 256th record and at its last.
constexpr int64_t kWorkProgressEvery = 256;
inline bool WorkProgressDue(int64_t n, int64_t last) { return n % kWorkProgressEvery == 0 || n == last; }
// Clears row 23 in colour (16, 15) and writes text at column 1.
void ShowStatusLine(Session& s, const std::string& text, int column = 1);
// The end of a report program's run: the end box, six beeps,
// "ENTER para continuar " and one key; then the closing text.
void WaitAtEndBox(Session& s);
void ShowRunEnded(Session& s);

}  // namespace suite
