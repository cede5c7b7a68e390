/*
 * Draws the report programs' progress box and end box at fixed screen places, along with the
 * status line. Each box is drawn in layers: the seven light rows come first, then coloured text
 * and the dark edge over them. The Show functions later overwrite single fields inside the frame,
 * so a box must be drawn before they are called.
 */
#include "scan/work_box.h"

#include "common/cp437.h"
#include "common/keys.h"
#include "common/number_format.h"
#include "common/screen_frame.h"

namespace suite {
namespace {

void DrawBoxRows(Session& s, const char* const rows[7]) {
  s.console.SetColour(15, 7);
  for (int i = 0; i < 7; ++i) {
    s.console.Locate(8 + i, 27);
    s.console.Print(Cp437(rows[i]));
  }
}

// The dark lower and right edge that both boxes get.
void DrawDarkEdge(Session& s) {
  // The top right corner at row 8 and the bottom left one at column 27 keep the light colour.
  s.console.SetColour(0, 7);
  for (int row = 9; row <= 14; ++row) {
    s.console.Locate(row, 51);
    s.console.Print(Cp437("│"));
  }
  // Starts at column 28 and ends at 51, where the corner replaces the bar the loop put on row 14.
  s.console.Locate(14, 28);
  s.console.Print(Cp437("───────────────────────┘"));
}

// Prints text as it stands, so a caller with accents or line characters converts it with Cp437
// first.
void WriteInBox(Session& s, int row, int column, int fg, const std::string& text) {
  s.console.SetColour(fg, 7);
  s.console.Locate(row, column);
  s.console.Print(text);
}

}  // namespace

// Both titles are padded to 21 characters, columns 29 to 49, so either fully covers the other.
const WorkBoxSubject kConsumptionSubject = {"│ Calculando consumo    │", "Calculando consumo   ",
                                            "Calculando consumo ...  "};
const WorkBoxSubject kSalesSubject = {"│ Calculando ventas     │", "Calculando ventas    ",
                                      "Calculando ventas ...   "};

void DrawWorkBox(Session& s, const WorkBoxSubject& subject) {
  const char* const rows[7] = {
      "┌───────────────────────┐", subject.frame_row, "│                       │",
      "│ Sistema               │", "│ Archivo               │", "│ Avance        %       │",
      "└───────────────────────┘"};
  // The rows must come first: drawn later, they would wipe out the title and the edge.
  DrawBoxRows(s, rows);
  ShowStepTitle(s, subject.title);
  DrawDarkEdge(s);
  ShowStatusLine(s, subject.status, 2);
}

void DrawEndBox(Session& s) {
  static const char* const kEndBoxRows[7] = {
      "┌───────────────────────┐", "│                       │", "│                       │",
      "│     FIN DE PROCESO    │", "│                       │", "│                       │",
      "└───────────────────────┘"};
  DrawBoxRows(s, kEndBoxRows);
  WriteInBox(s, 11, 33, 1, "FIN DE PROCESO");
  DrawDarkEdge(s);
}

void ShowStepTitle(Session& s, const std::string& title) { WriteInBox(s, 9, 29, 4, title); }

// There is room for 14 characters, columns 37 to 50, before the edge at 51. Nothing is padded
// here, so a shorter text leaves the tail of a longer one standing.
void ShowWorkSystem(Session& s, const std::string& text) { WriteInBox(s, 11, 37, 1, text); }

void ShowWorkFile(Session& s, const std::string& text) { WriteInBox(s, 12, 37, 1, text); }

void ShowWorkProgress(Session& s, int64_t done, int64_t total) {
  // Shown once per record: the console writes it when the screen is next
  // looked at.
  s.console.PrintFigure(13, 37, ColourByte(1, 7), "###.##", done, total);
  s.console.Refresh(false);
}

void ShowStatusLine(Session& s, const std::string& text, int column) {
  WriteMessageLine(s, 16, 15, column, text);
}

// The prompt fills columns 2 to 22, which puts the key box at column 23 right after it. The key
// read is kept in the session's frame for later use.
void WaitAtEndBox(Session& s) {
  DrawEndBox(s);
  for (int i = 0; i < 6; ++i) s.console.Bell();
  ShowStatusLine(s, "ENTER para continuar ", 2);
  s.frame.last_key = WaitInKeyBox(s, 23);
  s.console.SetColour(7, 0);
}

void ShowRunEnded(Session& s) {
  ShowStatusLine(s, Cp437(" El proceso terminó, Gracias..."), 1);
}

}  // namespace suite
