// What the two parameter editors share: the bevelled value boxes, the
// labels, a field shown in its resting colour, the flag check, and the end.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

extern const char* const kInvalidMessage;  // "Invalido...                   "

// A box whose top line, left edge and inside are light (15, 7) and whose
// right edge and bottom line are dark (0, 7); inner_width columns and
// inner_rows rows inside, top-left corner at (row, column).
void DrawBevelledBox(Session& s, int row, int column, int inner_width, int inner_rows);
void ShowLabel(Session& s, int row, int column, const std::string& label);
// A stored value in colour (16, 15).
void ShowStoredValue(Session& s, int row, int column, const std::string& value);
// Edits a field in colour (15, 1); returns the exit key. Unless it is
// kept, a leading blank of the edited text is dropped.
int EditParameterField(Session& s, int row, int column, int width, LeadingBlank leading_blank,
                       std::string& text);
bool StepsBack(int exit_key);  // Esc or the up arrow
// Edits a one-character flag of the working copy at record[position] until
// it is "0" or "1" ("Invalido..." otherwise) or the operator steps back,
// when the stored value is shown again. True when the flag was accepted.
bool EditFlagField(Session& s, std::string& record, size_t position, int row, int column,
                   const std::string& help);
bool IsFlag(const std::string& text);
// Cursor to row 23, column 2 and the line ended.
void EndEditor(Session& s);
// The initial text of a field: the stored value, empty when it is blanks.
std::string InitialText(const std::string& stored);

}  // namespace suite
