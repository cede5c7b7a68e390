/*
 * Lets an operator edit the first six characters of a parameter record: four flags and a
 * two-character selection. StartUp reads the record into TalcfgRun and draws the screen; RunTalcfg
 * then moves from field to field, each edit function returning the number of the next one, or 0
 * for the end. Edits change the working copy alone, and EditSelection writes the file once a
 * selection is accepted, after which field 1 follows again. Stepping back from field 1 therefore
 * drops what was changed since the last save.
 */
#include "editors/talcfg.h"

#include <cmath>
#include <memory>

#include "scan/inventory.h"
#include "common/cp437.h"
#include "common/number_format.h"
#include "common/record_file.h"
#include "common/screen_frame.h"
#include "common/text_value.h"
#include "editors/editor_screen.h"
#include "params/parameters.h"

namespace suite {
namespace {

enum Step { kStepInventory = 2, kStepParameters = 6, kStepSave = 9 };

struct FlagField {
  const char* label;
  int row;
  const char* help;
};

// The order is that of the record: entry i describes the flag in character i, counted from 0.
const FlagField kFlags[4] = {
    {"Ventas por PLU ", 7, " 1=Imprimir ventas de plus por tarjeta.  0=no imprimir.  ESC terminar. "},
    {"Consumo insumos", 9, " 1=Imprimir consumo de insumos por tarjeta.  0=no imprimir. "},
    {"Enteras/Sueltas", 11, " Imprimir consumos en formato: 1=enteras / sueltas.  0=decimales. "},
    {"Copia ORDER.QUE", 13, " 1=Copiar ORDER.QUE.  0=utilizar VENTAS.QUE. "},
};
const char* const kSelectionLabel = "Selección      ";
const char* const kSelectionHelp =
    " (01-18) Imprime únicamente los asignados a la selección.  Enter=todas ";
constexpr int kFlagColumn = 21;
constexpr int kSelectionRow = 15, kSelectionColumn = 20;

// names is a pointer because the file is opened late in StartUp and must stay open, as the list
// reads it again each time it is drawn.
struct TalcfgRun {
  Record record;                       // PARAME.QUE record 1, the working copy
  std::unique_ptr<RecordFile> names;   // the SUB file: names of the selections
};

void ShowStoredValues(Session& s, const TalcfgRun& run) {
  for (int i = 0; i < 4; ++i) ShowStoredValue(s, kFlags[i].row, kFlagColumn, run.record.substr(static_cast<size_t>(i), 1));
  ShowStoredValue(s, kSelectionRow, kSelectionColumn, run.record.substr(4, 2));
}

void StartUp(Session& s, TalcfgRun& run) {
  StartUpDate(s);
  std::string company;
  {
    Inventory inventory(s, ReadInventoryNames(s, kStepInventory), kStepInventory);
    company = CompanyName(inventory.control.Read(1));
    // Runs before the header and the box are drawn, so that they go on top of whatever it leaves
    // on the screen.
    RunStartProgram(s);
    s.frame.program_title = Cp437("Parámetros TalSen");
    s.frame.subtitle = company;
    DrawHeader(s);
    DrawBevelledBox(s, 6, 19, 3, 9);
    for (const FlagField& f : kFlags) ShowLabel(s, f.row, 3, f.label);
    ShowLabel(s, kSelectionRow, 3, Cp437(kSelectionLabel));
    // Needed just to read the record; it goes out of scope with this block, before any editing
    // starts.
    RecordFile parameters(s, kAuditParameterFile, kParameterRecordLength, OpenMode::kReadWrite,
                          kStepParameters, Caching::kDirect, FileLock::kShared);
    run.record = ReadParameterRecord(parameters, 1);
    ShowStoredValues(s, run);
    // The selection names, opened in the control file's place.
    run.names = std::make_unique<RecordFile>(s, FileNameOf(SubName(inventory.names.ingredients)),
                                             kSubLength, OpenMode::kReadOnly, kStepInventory);
  }
}

std::string SelectionName(TalcfgRun& run, int k) {
  // Selection k is in record 10 + k, so 1 to 20 are records 11 to 30.
  std::string name = GetText(run.names->Read(10 + k), 2, 15);
  for (char& c : name)
    if (c == '\0') c = ' ';  // a missing or short file shows blank names
  return name;
}

void ShowSelectionList(Session& s, TalcfgRun& run) {
  Console& c = s.console;
  // EditSelection calls RestoreScreen after the edit, which takes the list away again; the two
  // calls must stay paired.
  SaveScreen(s);
  c.SetColour(15, 7);
  c.Locate(6, 40);
  c.Print(Cp437("┌──────────────────┬──────────────────┐"));
  for (int row = 7; row <= 16; ++row) {
    c.Locate(row, 40);
    c.Print(Cp437("│                                     │"));
  }
  c.Locate(17, 40);
  c.Print(Cp437("└──────────────────┴──────────────────┘"));
  c.SetColour(0, 7);
  for (int row = 7; row <= 16; ++row) {
    c.Locate(row, 78);
    c.Print(Cp437("│"));
  }
  c.Locate(17, 41);
  c.Print(Cp437("─────────────────────────────────────┘"));
  c.SetColour(15, 7);
  for (int i = 1; i <= 10; ++i) {
    c.Locate(6 + i, 41);
    c.Print(FormatPicture("## ", i));
    c.Locate(6 + i, 44);
    c.Print(SelectionName(run, i));
    c.Locate(6 + i, 59);
    c.Print(Cp437("│"));
    c.Locate(6 + i, 60);
    c.Print(FormatPicture("## ", i + 10));
    c.Locate(6 + i, 63);
    c.Print(SelectionName(run, i + 10));
  }
  c.SetColour(7, 0);
}

// Edits flag field 1 to 4 (record position = field); returns the next
// field, 0 when the program ends.
int EditFlag(Session& s, TalcfgRun& run, int field) {
  const FlagField& f = kFlags[field - 1];
  bool accepted = EditFlagField(s, run.record, static_cast<size_t>(field - 1), f.row, kFlagColumn, f.help);
  // Accepting field 4 gives 5, the selection; stepping back from field 1 gives 0, which ends the
  // loop in RunTalcfg.
  return accepted ? field + 1 : field - 1;
}

// The selection as it is stored; false when the entry is refused.
bool SelectionToStore(const std::string& text, std::string* stored) {
  if (text.empty() || text == "  " || text == "00") {
    *stored = "  ";
    return true;
  }
  // "7 " has the value 7 and is stored as typed, while a lone "5" becomes "05". A lone "0" is
  // refused here, although "00" was taken as blank above.
  double n = std::trunc(TextValue(text));
  if (n < 1 || n > 18) return false;
  *stored = text.size() < 2 ? "0" + text : text;
  return true;
}

int EditSelection(Session& s, TalcfgRun& run) {
  for (;;) {
    // Shown on each pass, because the message for a refused entry overwrites the help line.
    ShowHelpLine(s, Cp437(kSelectionHelp));
    ShowSelectionList(s, run);
    // Read from the record each time, so a refused entry is forgotten and editing starts from the
    // stored value.
    std::string text = InitialText(run.record.substr(4, 2));
    int exit_key = EditParameterField(s, kSelectionRow, kSelectionColumn, 2, LeadingBlank::kRemove, text);
    // Comes before the value or a message is shown, since restoring later would wipe them out.
    RestoreScreen(s);
    if (StepsBack(exit_key)) {
      ShowStoredValue(s, kSelectionRow, kSelectionColumn, run.record.substr(4, 2));
      return 4;
    }
    std::string stored;
    if (!SelectionToStore(text, &stored)) {
      ShowMessage(s, kInvalidMessage);
      continue;
    }
    run.record.replace(4, 2, stored);
    ShowStoredValue(s, kSelectionRow, kSelectionColumn, stored);
    // The whole record is written, so this is also where changed flags reach the file.
    ReplaceRecords(s, kAuditParameterFile, kParameterRecordLength, {{1, run.record}}, kStepSave);
    s.console.Bell();
    return 1;
  }
}

}  // namespace

void RunTalcfg(Session& s) {
  TalcfgRun run;
  StartUp(s, run);
  int field = 1;
  while (field != 0) field = field <= 4 ? EditFlag(s, run, field) : EditSelection(s, run);
  EndEditor(s);
}

}  // namespace suite
