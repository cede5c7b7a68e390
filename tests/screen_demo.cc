// A small program of the test support: draws the header, a status text and
// the progress box on the real terminal, then waits for one key, so that a
// terminal test can read the screen and check that the terminal comes back.
#include "common/cp437.h"
#include "common/keys.h"
#include "common/printing_support.h"
#include "os/program_main.h"
#include "common/screen_frame.h"

namespace {

void Demo(suite::Session& s) {
  suite::StartUpDate(s);
  s.frame.program_title = "DEMO";
  s.frame.subtitle = "RESTAURANTE DE PRUEBA";
  suite::DrawHeader(s);
  suite::ShowStatus(s, suite::Cp437(suite::kPrintingStatus));
  suite::DrawProgressBox(s);
  suite::SetProgressPosition(s);
  suite::ShowProgressPercent(s, 1, 8);
  s.console.Locate(23, 50);
  s.frame.last_key = suite::WaitKey(s);
  s.console.SetColour(7, 0);
  s.console.Locate(24, 1);
}

}  // namespace

int main(int argc, char** argv) {
  suite::ProgramHelp help;
  help.name = "screen_demo";
  return suite::RunOnThisMachine(argc, argv, help, Demo);
}
