// The screen frame every program with a screen shares: the working date and
// its check, the two-line header, the message line at row 23 with messages,
// status texts and help lines, and the one saved copy of the screen.
#pragma once

#include <string>

#include "common/session.h"

namespace suite {

// Checks a date of the form YYMMDD: sets the date parts and the check result.
void CheckDate(Session& s, const std::string& date);
// The three-letter name of month 1 to 12 ("Ene" .. "Dic").
std::string MonthName(int month);
// Replaces the month part by its three-letter name (from the working date).
void SetMonthName(Session& s);
// Forms the working date from the clock, falls back to 1 January 1993 when
// it fails the check, and sets the header date.
void StartUpDate(Session& s);
// Column at which text is centred in width.
int CentreColumn(const std::string& text, int width);
void DrawHeader(Session& s);
// Runs the suite's start program through the command interpreter.
void RunStartProgram(Session& s);
void ShowMessage(Session& s, const std::string& text);
void ShowStatus(Session& s, const std::string& text);
void ShowStatusAndPause(Session& s, const std::string& text);
void ShowHelpLine(Session& s, const std::string& text);
void SaveScreen(Session& s);
void RestoreScreen(Session& s);

// Row 23 cleared with 80 blanks in the colour, then text at the column; the
// colour stays set.
void WriteMessageLine(Session& s, int foreground, int background, int column,
                      const std::string& text);

// The one-cell key box of a prompt on row 23: a blank in (15, 1) with the
// cursor on it, and the key the operator presses there.
std::string WaitInKeyBox(Session& s, int column);

// Writes 80 blanks over a row in the current colour.
void ClearRow(Session& s, int row);

extern const char* const kStartProgram;

}  // namespace suite
