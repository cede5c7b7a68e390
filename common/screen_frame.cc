/*
 * Draws the parts of the screen that the programs share and keeps what they remember in the
 * session's frame. The start-up date is formed and checked first, since the header prints the date
 * parts it leaves there. Row 23 goes through one writer that leaves its colour set, so the
 * message, status and help routines each finish by going back to (7, 0).
 */
#include "common/screen_frame.h"

#include "common/keys.h"
#include "common/run_log.h"

namespace suite {
namespace {

// The pause of ShowStatusAndPause: long enough to read a short text.
constexpr int kStatusPauseMilliseconds = 600;

const std::string kBlankRow(80, ' ');
const std::string kMonthNames = "EneFebMarAbrMayJunJulAgoSepOctNovDic";

// Compares as text, which agrees with number order only because both sides have two digits.
bool InRange(const std::string& text, const char* low, const char* high) {
  return text >= low && text <= high;
}

void Normal(Session& s) { s.console.SetColour(7, 0); }

}  // namespace

const char* const kStartProgram = "\\KALALM2\\KALPRE";

void ClearRow(Session& s, int row) {
  s.console.Locate(row, 1);
  s.console.Print(kBlankRow);
}

// Looks at the first six characters only. A missing or non-digit character fails at once and
// leaves the date parts as they were, while a part out of range fails after they are overwritten.
// Day 31 passes in any month, so 260231 is accepted.
void CheckDate(Session& s, const std::string& date) {
  for (size_t i = 0; i < 6; ++i) {
    if (i >= date.size() || date[i] < '0' || date[i] > '9') {
      s.frame.check_result = CheckResult::kFailed;
      return;
    }
  }
  s.frame.year = date.substr(0, 2);
  s.frame.month = date.substr(2, 2);
  s.frame.day = date.substr(4, 2);
  bool ok = InRange(s.frame.year, "00", "99") && InRange(s.frame.month, "01", "12") &&
            InRange(s.frame.day, "01", "31");
  s.frame.check_result = ok ? CheckResult::kPassed : CheckResult::kFailed;
}

// Month 12 starts at offset 33, which gives Dic. The caller must keep to 1 to 12: 13 gives an
// empty name, and 0 makes substr throw.
std::string MonthName(int month) {
  return kMonthNames.substr(static_cast<size_t>(3 * month - 3), 3);
}

// Reads the working date, not the month part, so a second call gives the same name; the working
// date must already hold a valid month.
void SetMonthName(Session& s) {
  int n = (s.frame.working_date[2] - '0') * 10 + (s.frame.working_date[3] - '0');
  s.frame.month = MonthName(n);
}

void StartUpDate(Session& s) {
  std::string clock = s.env.clock->Date();  // MM-DD-YYYY
  // Pads a short clock text so that the cuts below stay in range; the blanks then fail the digit
  // check. 12-22-2026 becomes 261222.
  clock.resize(10, ' ');
  s.frame.working_date = clock.substr(8, 2) + clock.substr(0, 2) + clock.substr(3, 2);
  CheckDate(s, s.frame.working_date);
  if (s.frame.check_result == CheckResult::kFailed) {
    s.frame.day = "01";
    s.frame.month = "01";
    s.frame.year = "93";
    s.frame.working_date = "930101";
    s.frame.date_source = DateSource::kFallback;
  } else {
    s.frame.date_source = DateSource::kClock;
  }
  // Has to follow the check, which writes the month as digits.
  SetMonthName(s);
  s.frame.header_day = s.frame.day;
  s.frame.header_month = s.frame.month;
  s.frame.header_year = s.frame.year;
}

// A text of 13 in 79 leaves 66, half of it 33, so column 34. When the text is too long the
// division is rounded away from zero by hand, as C++ would cut toward it: 80 characters give
// column 0.
int CentreColumn(const std::string& text, int width) {
  int room = width - static_cast<int>(text.size());
  // Integer part, as the original's INT: toward minus infinity.
  int half = room >= 0 ? room / 2 : -((-room + 1) / 2);
  return half + 1;
}

void DrawHeader(Session& s) {
  FrameState& f = s.frame;
  s.console.SetColour(15, 7);
  // The length test lets the header be drawn again without a second prefix. Years 00 to 79 become
  // 20xx, 80 to 99 become 19xx.
  if (f.header_year.size() == 2) f.header_year = (f.header_year < "80" ? "20" : "19") + f.header_year;
  s.console.Locate(2, 3);
  s.console.Print(f.header_day + "-" + f.header_month + "-" + f.header_year);
  s.console.Locate(2, CentreColumn(f.system_title, 79));
  s.console.Print(f.system_title);
  s.console.Locate(3, 3);
  s.console.Print(f.program_title);
  s.console.Locate(3, CentreColumn(f.subtitle, 79));
  s.console.Print(f.subtitle);
  Normal(s);
}

void RunStartProgram(Session& s) {
  s.console.Refresh();
  s.env.shell->Run(kStartProgram);
}

// The text starts in column 2 and the key box is at column 33, so only 31 characters stay visible
// to the left of it.
void ShowMessage(Session& s, const std::string& text) {
  s.frame.message = text;
  s.console.Bell();
  WriteMessageLine(s, 16, 15, 2, text);
  s.frame.last_key = WaitInKeyBox(s, 33);
  WriteMessageLine(s, 15, 7, 1, "");  // the line stays light
  Normal(s);
}

std::string WaitInKeyBox(Session& s, int column) {
  s.console.SetColour(15, 1);
  s.console.Locate(23, column);
  s.console.Print(" ");
  // Printing the blank moved the cursor on, so it is put back onto the box.
  s.console.Locate(23, column);
  LogMessageLine(s);
  return WaitKey(s);
}

void WriteMessageLine(Session& s, int foreground, int background, int column,
                      const std::string& text) {
  // The colour comes first because ClearRow paints its blanks in whatever colour is current.
  s.console.SetColour(foreground, background);
  ClearRow(s, 23);
  s.console.Locate(23, column);
  s.console.Print(text);
}

void ShowStatus(Session& s, const std::string& text) {
  WriteMessageLine(s, 16, 15, 2, text);
  Normal(s);
}

void ShowStatusAndPause(Session& s, const std::string& text) {
  s.console.Bell();
  ShowStatus(s, text);
  // Logged and refreshed before the pause, as the line is wiped right after it.
  LogMessageLine(s);
  s.console.Refresh();
  // The pause lets the operator read the text; with nobody watching it
  // would only make the run longer.
  if (s.console.Shown()) s.env.sleeper->SleepMilliseconds(kStatusPauseMilliseconds);
  WriteMessageLine(s, 16, 15, 1, "");
  Normal(s);
}

void ShowHelpLine(Session& s, const std::string& text) {
  WriteMessageLine(s, 15, 7, 2, text);
  Normal(s);
}

// There is one slot: a second save replaces the first. The cursor and the current colour are not
// saved.
void SaveScreen(Session& s) { s.frame.saved_screen = s.console.cells(); }

void RestoreScreen(Session& s) { s.console.set_cells(s.frame.saved_screen); }

}  // namespace suite
