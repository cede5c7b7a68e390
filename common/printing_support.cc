/*
 * Answers a key pressed during printing and paints the box that shows the percentage done.
 * CheckPrintStop passes on a key that came, and the outcome is left in frame.stop_result. The box
 * fills rows 17 to 21, columns 53 to 78; drawing, positioning and clearing use the same fixed
 * cells, so they must be moved together.
 */
#include "common/printing_support.h"

#include "common/cp437.h"
#include "common/keys.h"
#include "common/number_format.h"
#include "common/printer.h"
#include "common/run_log.h"
#include "common/screen_frame.h"

namespace suite {

const char* const kPrintingStatus = "Está imprimiendo, Favor de esperar...  P=parar ";
const char* const kPrintedStatus = "La impresión terminó, Gracias...           ";
const char* const kCancelledStatus = "La impresión fué cancelada...              ";

void AnswerPrintKey(Session& s, const std::string& key) {
  FlushPrinter(s);
  if (key != "P") {
    s.frame.stop_result = StopResult::kNoPause;
    return;
  }
  WriteMessageLine(s, 16, 15, 2, "<CR> para continuar    <C > para cancelar ");
  s.console.SetColour(15, 1);
  // The prompt is 42 characters from column 2, so the cursor waits just past it, at column 44.
  s.console.Locate(23, 44);
  LogMessageLine(s);
  s.frame.last_key = WaitKey(s);
  // An empty message blanks the prompt before either status is shown.
  WriteMessageLine(s, 15, 7, 2, "");
  if (s.frame.last_key == "C" || s.frame.last_key == "c") {
    s.frame.stop_result = StopResult::kCancelled;
    ShowStatusAndPause(s, Cp437(kCancelledStatus));
  } else {
    s.frame.stop_result = StopResult::kWentOn;
    ShowStatus(s, Cp437(kPrintingStatus));
  }
}

void DrawProgressBox(Session& s) {
  static const char* const kBox[5] = {
      "┌────────────────────────┐", "│                        │",
      "│ Imprimiendo... 999.99% │", "│                        │",
      "└────────────────────────┘"};
  s.console.SetColour(15, 7);
  for (int i = 0; i < 5; ++i) {
    s.console.Locate(17 + i, 53);
    s.console.Print(Cp437(kBox[i]));
  }
  // Colour 0 goes over the lower and right edges as a shadow; the corner at column 53 stays light.
  s.console.SetColour(0, 7);
  s.console.Locate(21, 54);
  std::string dark_edge;
  for (int i = 0; i < 24; ++i) dark_edge += Cp437("─");
  s.console.Print(dark_edge);
  for (int row = 18; row <= 20; ++row) {
    s.console.Locate(row, 78);
    s.console.Print(Cp437("│"));
  }
  s.console.Locate(21, 78);
  s.console.Print(Cp437("┘"));
}

void SetProgressPosition(Session& s) {
  s.console.SetColour(15, 7);
  s.console.Locate(19, 70);
}

void ClearProgressBox(Session& s) {
  s.console.SetColour(15, 7);
  for (int row = 17; row <= 21; ++row) {
    s.console.Locate(row, 53);
    s.console.Print(std::string(26, ' '));
  }
  s.console.SetColour(0, 7);
}

}  // namespace suite
