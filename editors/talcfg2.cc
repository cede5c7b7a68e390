/*
 * Edits a copy flag in record 1 and three texts in record 2 of a parameter file. StartUp reads
 * both records into Talcfg2Run and draws the screen; RunTalcfg2 then moves between fields by the
 * number that EditCopyFlag or EditTextField returns. Accepted values go into the working copies,
 * and accepting field 4 writes both records in one call and returns to field 1. Stepping back from
 * field 1 ends the loop without a save.
 */
#include "editors/talcfg2.h"

#include "common/cp437.h"
#include "common/record_file.h"
#include "common/screen_frame.h"
#include "editors/editor_screen.h"
#include "params/parameters.h"

namespace suite {
namespace {

enum Step { kStepParameters = 2, kStepSave = 4 };

// Fields 2 to 4: where each lies in record 2, on the screen, and how the
// editor treats a leading blank.
struct TextField {
  const char* label;
  int label_row, label_column;
  int row, column, width;
  size_t position;  // in record 2
  LeadingBlank leading_blank;
  const char* help;
};

// The positions follow from the widths: 1 + 40 = 41 and 41 + 10 = 51. They count from 1, unlike
// the substr that takes the flag, so a changed width moves the fields after it.
const TextField kTextFields[3] = {
    {"Empresa", 7, 28, 7, 38, 40, 1, LeadingBlank::kKeep, " Nombre de la empresa. "},
    {"Servidor", 10, 28, 10, 38, 10, 41, LeadingBlank::kKeep, " Nombre del servidor.  Se requiere para TALSEN6."},
    {"Plu     ", 13, 28, 13, 38, 5, 51, LeadingBlank::kRemove, " Plus a imprimir. Puede se de 1 a 5 dígitos."},
};
const char* const kCopyLabel = "Copia ORDER.QUE";
const char* const kCopyHelp = " 1=Copiar ORDER.QUE.  0=utilizar VENTAS.QUE. ";

struct Talcfg2Run {
  Record record1, record2;  // working copies of PARAMT.QUE
};

std::string Stored(const Talcfg2Run& run, const TextField& f) {
  return GetText(run.record2, f.position, static_cast<size_t>(f.width));
}

void DrawScreen(Session& s, const Talcfg2Run& run) {
  DrawBevelledBox(s, 6, 19, 3, 1);
  // Two columns wider than the 40 of the company, which leaves a blank on each side of it.
  DrawBevelledBox(s, 6, 36, 42, 1);
  DrawBevelledBox(s, 9, 36, 12, 1);
  DrawBevelledBox(s, 12, 36, 7, 1);
  ShowLabel(s, 7, 3, kCopyLabel);
  for (const TextField& f : kTextFields) ShowLabel(s, f.label_row, f.label_column, f.label);
  ShowStoredValue(s, 7, 21, run.record1.substr(0, 1));
  for (const TextField& f : kTextFields) ShowStoredValue(s, f.row, f.column, Stored(run, f));
}

void StartUp(Session& s, Talcfg2Run& run) {
  StartUpDate(s);
  RecordFile parameters(s, kGroupParameterFile, kParameterRecordLength, OpenMode::kReadWrite,
                        kStepParameters, Caching::kDirect, FileLock::kShared);
  run.record1 = ReadParameterRecord(parameters, 1);
  run.record2 = ReadParameterRecord(parameters, 2);
  RunStartProgram(s);
  s.frame.program_title = Cp437("Parámetros TalSen2");
  // Set once from the stored name; editing the company later does not change the header.
  s.frame.subtitle = GetName(run.record2, 1, 40);
  DrawHeader(s);
  DrawScreen(s, run);
}

int EditCopyFlag(Session& s, Talcfg2Run& run) {
  return EditFlagField(s, run.record1, 0, 7, 21, kCopyHelp) ? 2 : 0;
}

// Fields 2 to 4 take anything; after field 4 both records are saved.
int EditTextField(Session& s, Talcfg2Run& run, int field) {
  // Field 1 is the flag, so fields 2 to 4 are entries 0 to 2.
  const TextField& f = kTextFields[field - 2];
  ShowHelpLine(s, Cp437(f.help));
  std::string text = InitialText(Stored(run, f));
  int exit_key = EditParameterField(s, f.row, f.column, f.width, f.leading_blank, text);
  if (StepsBack(exit_key)) {
    ShowStoredValue(s, f.row, f.column, Stored(run, f));
    return field - 1;
  }
  // A shorter text is filled up with blanks to the field's width, so nothing of the old value
  // remains behind it.
  PutText(run.record2, f.position, static_cast<size_t>(f.width), text);
  ShowStoredValue(s, f.row, f.column, Stored(run, f));
  if (field < 4) return field + 1;
  ReplaceRecords(s, kGroupParameterFile, kParameterRecordLength, {{1, run.record1}, {2, run.record2}},
                 kStepSave);
  s.console.Bell();
  return 1;
}

}  // namespace

void RunTalcfg2(Session& s) {
  Talcfg2Run run;
  StartUp(s, run);
  int field = 1;
  while (field != 0) field = field == 1 ? EditCopyFlag(s, run) : EditTextField(s, run, field);
  EndEditor(s);
}

}  // namespace suite
