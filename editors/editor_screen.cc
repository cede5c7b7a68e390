/*
 * Draws the frames, labels and values of the editor screens and runs the input of their fields.
 * EditFlagField repeats EditParameterField, which sets up and calls the line editor, until the
 * text is a valid flag or the operator steps back. The record changes just on a valid flag. The
 * drawing functions leave their colour and cursor position set, so each sets its own before it
 * prints.
 */
#include "editors/editor_screen.h"

#include "common/cp437.h"
#include "common/keys.h"
#include "editors/line_editor.h"
#include "common/screen_frame.h"

namespace suite {

const char* const kInvalidMessage = "Invalido...                   ";

namespace {

std::string Repeat(const char* utf8, int n) {
  std::string one = Cp437(utf8), out;
  for (int i = 0; i < n; ++i) out += one;
  return out;
}

}  // namespace

// The position is that of the frame's top left corner, and the frame adds two to each size: at row
// 5, column 10 with an inner size of 20 by 3, the right edge is column 31 and the bottom row 9.
// The inside is blanked, so contents must be drawn afterwards.
void DrawBevelledBox(Session& s, int row, int column, int inner_width, int inner_rows) {
  Console& c = s.console;
  int right = column + inner_width + 1;
  int bottom = row + inner_rows + 1;
  c.SetColour(15, 7);
  c.Locate(row, column);
  c.Print(Cp437("┌") + Repeat("─", inner_width) + Cp437("┐"));
  for (int r = row + 1; r < bottom; ++r) {
    c.Locate(r, column);
    c.Print(Cp437("│") + std::string(static_cast<size_t>(inner_width), ' '));
  }
  c.Locate(bottom, column);
  c.Print(Cp437("└"));
  c.SetColour(0, 7);
  for (int r = row + 1; r < bottom; ++r) {
    c.Locate(r, right);
    c.Print(Cp437("│"));
  }
  c.Locate(bottom, column + 1);
  c.Print(Repeat("─", inner_width) + Cp437("┘"));
}

void ShowLabel(Session& s, int row, int column, const std::string& label) {
  s.console.SetColour(0, 7);
  s.console.Locate(row, column);
  s.console.Print(label);
}

void ShowStoredValue(Session& s, int row, int column, const std::string& value) {
  s.console.SetColour(16, 15);
  s.console.Locate(row, column);
  s.console.Print(value);
}

int EditParameterField(Session& s, int row, int column, int width, LeadingBlank leading_blank,
                       std::string& text) {
  s.editor.leading_blank = leading_blank;
  s.console.SetColour(15, 1);
  int exit_key = EditField(s, column, row, width, text);
  // Unless it is kept, a leading blank goes: of the starting text, which the
  // editor drops on entry, and of what the operator typed, so that a prefix
  // typed as " 12" is stored as "12".
  if (leading_blank != LeadingBlank::kKeep && !text.empty() && text[0] == ' ') text.erase(0, 1);
  return exit_key;
}

bool StepsBack(int exit_key) { return exit_key == kEscape || exit_key == kUp; }

bool IsFlag(const std::string& text) { return text == "0" || text == "1"; }

bool EditFlagField(Session& s, std::string& record, size_t position, int row, int column,
                   const std::string& help) {
  for (;;) {
    ShowHelpLine(s, help);
    // Taken from the record on each round, so a rejected entry is gone when the field opens again.
    // The position must lie inside the record.
    std::string text = InitialText(record.substr(position, 1));
    int exit_key = EditParameterField(s, row, column, 1, LeadingBlank::kRemove, text);
    if (StepsBack(exit_key)) {
      ShowStoredValue(s, row, column, record.substr(position, 1));
      return false;
    }
    if (IsFlag(text)) {
      record[position] = text[0];
      ShowStoredValue(s, row, column, text);
      return true;
    }
    ShowMessage(s, kInvalidMessage);
  }
}

void EndEditor(Session& s) {
  s.console.SetColour(7, 0);
  s.console.Locate(23, 2);
  s.console.PrintLine("");
}

std::string InitialText(const std::string& stored) {
  // Blanks beside other characters are kept: a stored " 12" comes back as it is.
  return stored.find_first_not_of(' ') == std::string::npos ? "" : stored;
}

}  // namespace suite
