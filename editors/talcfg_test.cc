// TALCFG and TALCFG2 driven by a scripted keyboard, as an operator types.
#include "editors/talcfg.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "common/error_codes.h"
#include "common/keys.h"
#include "params/parameters.h"
#include "editors/talcfg2.h"
#include "tests/support/fakes.h"
#include "fixtures/installation.h"

namespace suite {
namespace {

using testing::FakeMachine;

const std::string kEsc(1, '\x1b');
// With the six characters of the fields this makes a record of 128. A letter the tests never type
// shows at once if a save touches the rest.
const std::string kTail(122, 'Z');  // never written by the editor

// Each test gets its own machine with an installation on disk, because the editor reads the
// company and the selection names from there before it shows its fields.
struct TalcfgTest : ::testing::Test {
  FakeMachine m;
  void SetUp() override {
    testing::InventoryBuilder b;
    b.Company("LA FONDA");
    b.SelectionName(1, "CARNES").SelectionName(5, "BEBIDAS").SelectionName(20, "VEINTE");
    b.Write(m.dir.path());
  }
  // stored6 must be exactly six characters, four flags and two for the selection, or the rest of
  // the record would shift. The file is written anew on each call.
  int Run(const std::string& stored6, const std::vector<std::string>& keys) {
    m.dir.Write("PARAME.QUE", stored6 + kTail);
    m.keyboard.Type(keys);
    return testing::RunForTest(m.session, RunTalcfg);
  }
  std::string Saved() { return m.dir.Read("PARAME.QUE"); }
};

// Each flag is one column wide and ends with its key, so the selection needs the first Enter: "5"
// is stored as "05". The save leads back to field 1, where Esc ends the program.
TEST_F(TalcfgTest, OneKeyPerFlagThenTheSelectionSaves) {
  ASSERT_EQ(Run("1111  ", {"0", "1", "0", "1", "5", "\r", kEsc}), 0);
  EXPECT_EQ(Saved(), "010105" + kTail);
  EXPECT_GE(m.session.console.TakeBells(), 1);
  EXPECT_EQ(m.session.console.row(), 24);  // the end: row 23, column 2, line ended
}

// Starts each case with selection "13", so that a kept value can be told from a new one. In the
// refused cases "x" answers the message, and the entry then begins again from "13".
TEST_F(TalcfgTest, SelectionEntries) {
  struct Case { std::vector<std::string> keys; const char* stored; };
  const Case cases[] = {
      {{"5", "\r"}, "05"},
      {{"0", "0"}, "  "},
      {{"\r"}, "13"},              // Enter first keeps the stored value
      {{"7", " "}, "7 "},          // a digit and a blank, as typed
      {{"1", "8"}, "18"},
      {{"0", "\r", "x", "\r"}, "13"},   // a single 0 is refused; Enter keeps 13
      {{ExtendedKey(kDelete), ExtendedKey(kDelete), "\r"}, "  "},  // emptied: all items
      {{"1", "9", "x", "0", "5"}, "05"},  // 19 refused
      {{"2", "0", "x", "0", "5"}, "05"},  // 20 refused
  };
  for (const Case& c : cases) {
    // A fresh keyboard for each case, so that keys left over from one cannot run into the next.
    m.keyboard = testing::ScriptedKeyboard();
    std::vector<std::string> keys = {"1", "1", "1", "1"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    // After the save the editor is back at field 1, and this Esc ends it.
    keys.push_back(kEsc);
    ASSERT_EQ(Run("111113", keys), 0);
    EXPECT_EQ(Saved(), std::string("1111") + c.stored + kTail) << c.stored;
  }
}

TEST_F(TalcfgTest, EnterOnAnEmptyFlagIsRefusedAndArrowsAndFunctionKeysAccept) {
  // Field 1 is stored blank: Enter is refused with the message and a key;
  // then the down arrow accepts field 2 and F3 field 3 as Enter would.
  ASSERT_EQ(Run(" 001  ", {"\r", "x", "1", ExtendedKey(kDown), ExtendedKey(kF1 + 2), "\r", "\r", kEsc}), 0);
  // The message and its answer stay in the session after the program ends, so they can be checked
  // here.
  EXPECT_EQ(m.session.frame.message, "Invalido...                   ");
  EXPECT_EQ(m.session.frame.last_key, "x");
  // The flag typed as "1" and the three stored ones, "0", "0" and "1", give "1001"; Enter on the
  // blank selection keeps it blank and saves.
  EXPECT_EQ(Saved(), "1001  " + kTail);
}

// Two flags are changed to "0", which leaves the editor at field 3. Three Esc lead through fields
// 2 and 1 to the end, and field 5, the only place that saves, is never reached.
TEST_F(TalcfgTest, EscStepsBackAndLeavingFromField1DropsUnsavedChanges) {
  ASSERT_EQ(Run("1111  ", {"0", "0", kEsc, kEsc, kEsc}), 0);
  EXPECT_EQ(Saved(), "1111  " + kTail);
  // Field 1 shows its value of the working copy, which the file never got.
  EXPECT_EQ(m.session.console.Text(7, 21, 21), "0");
}

TEST_F(TalcfgTest, ScreenLabelsBoxAndSelectionList) {
  // Four flags open the selection and its list; five Esc then go back through all the fields, so
  // the checks see the screen as it is left at the end.
  ASSERT_EQ(Run("1111  ", {"1", "1", "1", "1", kEsc, kEsc, kEsc, kEsc, kEsc}), 0);
  Console& c = m.session.console;
  EXPECT_EQ(c.Text(3, 3, 19), Cp437("Parámetros TalSen"));
  // Eight characters centred on the row: (79 - 8) / 2 + 1 = 36.
  EXPECT_EQ(c.Text(3, 36, 43), "LA FONDA");
  EXPECT_EQ(c.Text(7, 3, 17), "Ventas por PLU ");
  EXPECT_EQ(c.Text(15, 3, 17), Cp437("Selección      "));
  EXPECT_EQ(c.At(7, 3).colour, ColourByte(0, 7));
  EXPECT_EQ(Cp437ToUtf8(c.Text(6, 19, 23)), "┌───┐");
  EXPECT_EQ(Cp437ToUtf8(c.Text(16, 19, 23)), "└───┘");
  EXPECT_EQ(c.At(16, 20).colour, ColourByte(0, 7));
  // Row 10 lies between two fields, so this checks the edge of the box itself: dark on the right
  // in column 23, light on the left in column 19.
  EXPECT_EQ(c.At(10, 23).colour, ColourByte(0, 7));
  EXPECT_EQ(c.At(10, 19).colour, ColourByte(15, 7));
  EXPECT_EQ(c.Text(7, 40, 50), std::string(11, ' '));  // the list is gone again
}

TEST_F(TalcfgTest, TheSelectionListNamesTwentySelections) {
  // Stop at field 5 with the list on the screen: the input ends there.
  m.dir.Write("PARAME.QUE", "1111  " + kTail);
  // A keyboard that copies the list's area of the screen once its keys have run out. At that
  // moment the editor waits in field 5 with the list drawn, a state that is gone when the program
  // returns.
  struct ListWatcher : Keyboard {
    Session* s = nullptr;
    std::vector<std::string> keys{"1", "1", "1", "1"};
    std::string screen;
    std::string Poll() override { return ""; }
    std::string Wait() override {
      if (keys.empty()) {
        // Each further wait adds these rows again, so the checks below search for lines instead of
        // comparing the whole text.
        for (int row = 6; row <= 17; ++row) screen += Cp437ToUtf8(s->console.Text(row, 40, 78)) + "\n";
        return "";
      }
      std::string k = keys.front();
      keys.erase(keys.begin());
      return k;
    }
    bool Ended() const override { return keys.empty(); }
  } watcher;
  watcher.s = &m.session;
  m.session.env.keyboard = watcher;
  ASSERT_EQ(testing::RunForTest(m.session, RunTalcfg), 0);
  EXPECT_NE(watcher.screen.find("┌──────────────────┬──────────────────┐"), std::string::npos);
  // Each half is 18 columns wide: three for the number and 15 for the name. Selection 11 has no
  // name and shows blanks.
  EXPECT_NE(watcher.screen.find("│ 1 CARNES         │11                │"), std::string::npos) << watcher.screen;
  EXPECT_NE(watcher.screen.find("│ 5 BEBIDAS        │15                │"), std::string::npos);
  EXPECT_NE(watcher.screen.find("│10                │20 VEINTE         │"), std::string::npos);
}

TEST_F(TalcfgTest, AMissingSelectionFileShowsBlankNames) {
  ::unlink(m.dir.File("ABSUB001.ALM").c_str());
  // The names are for display alone: with their file gone the list can still be drawn and the
  // selection saved.
  ASSERT_EQ(Run("1111  ", {"1", "1", "1", "1", "\r", kEsc}), 0);
  EXPECT_EQ(Saved(), "1111  " + kTail);
}

TEST_F(TalcfgTest, ASaveThatFailsLeavesTheOldRecordWhole) {
  // Must be set before Run, as the one replacement of the file happens inside it.
  m.files.FailReplace("PARAME.QUE", kDiskFull);
  // All flags are changed before the save, so a partly written record would show in the file. The
  // last key answers the error message.
  EXPECT_NE(Run("1111  ", {"0", "0", "0", "0", "\r", "x"}), 0);
  EXPECT_EQ(Saved(), "1111  " + kTail);
  EXPECT_NE(m.session.console.Text(23).find("Error en los datos  61 "), std::string::npos);
}

// Writes both records of the file: 1 + 127 characters for the first, 40 + 10 + 5 + 73 for the
// second. The two tails use different letters, so a value written into the wrong record can be
// seen.
struct Talcfg2Test : ::testing::Test {
  FakeMachine m;
  std::string tail1 = std::string(127, 'Y');
  std::string tail2 = std::string(73, 'X');
  int Run(const std::string& flag, const std::string& company, const std::string& server,
          const std::string& prefix, const std::vector<std::string>& keys) {
    // The three values must come padded to 40, 10 and 5 characters, since they are simply joined
    // together.
    std::string r2 = company + server + prefix;
    m.dir.Write("PARAMT.QUE", flag + tail1 + r2 + tail2);
    m.keyboard.Type(keys);
    return testing::RunForTest(m.session, RunTalcfg2);
  }
  // The second record begins at offset 128, right after the first.
  std::string Record2() { return m.dir.Read("PARAMT.QUE").substr(128, 128); }
};

// Types all three texts. The first character of each replaces the stored value, so "CAJA1" takes
// the place of "Servidor" without any deleting.
TEST_F(Talcfg2Test, CompanyKeepsItsLeadingBlankThePrefixLosesIt) {
  std::vector<std::string> keys = {"0"};
  for (char c : std::string(" LA FONDA")) keys.push_back(std::string(1, c));
  keys.push_back("\r");
  for (char c : std::string("CAJA1")) keys.push_back(std::string(1, c));
  keys.push_back("\r");
  for (char c : std::string(" 12")) keys.push_back(std::string(1, c));
  keys.push_back("\r");
  keys.push_back(kEsc);
  ASSERT_EQ(Run("1", std::string(40, ' '), "Servidor  ", "     ", keys), 0);
  std::string file = m.dir.Read("PARAMT.QUE");
  EXPECT_EQ(file.substr(0, 128), "0" + tail1);
  // Typed with a leading blank, the company keeps it (mode 3) and the prefix
  // loses it (mode 1), so that the reports select the PLUs starting with 12.
  EXPECT_EQ(Record2(), " LA FONDA" + std::string(31, ' ') + "CAJA1     " + "12   " + tail2);
  // The screen shows the prefix as it was stored, without the typed blank.
  EXPECT_EQ(m.session.console.Text(13, 38, 42), "12   ");
}

TEST_F(Talcfg2Test, StoredLeadingBlanksModeByField) {
  // Enter on each field: the company keeps its stored leading blank, the
  // prefix loses it.
  ASSERT_EQ(Run("1", " LA FONDA" + std::string(31, ' '), " CAJA     ", " 12  ", {"1", "\r", "\r", "\r", kEsc}), 0);
  EXPECT_EQ(Record2().substr(0, 55), " LA FONDA" + std::string(31, ' ') + " CAJA     " + "12   ");
}

// The fortieth character moves the cursor past the last column, which ends the company field
// without Enter. An Enter here would be taken by the server field instead.
TEST_F(Talcfg2Test, AFortyCharacterCompanyEndsItsField) {
  std::vector<std::string> keys = {"1"};
  for (int i = 0; i < 40; ++i) keys.push_back(std::string(1, static_cast<char>('A' + i % 26)));
  keys.push_back("S");  // typed into the server field, which the full company left for
  keys.push_back("\r");
  keys.push_back("\r");
  keys.push_back(kEsc);
  ASSERT_EQ(Run("1", std::string(40, ' '), "Servidor  ", "     ", keys), 0);
  // "S" is the first key in the server field, so it replaces "Servidor", and nine blanks fill the
  // rest.
  EXPECT_EQ(Record2().substr(40, 10), "S         ");
}

// The first Esc leads from the company to the flag, the second ends the program, both without a
// save.
TEST_F(Talcfg2Test, EscOnTheCompanyReturnsAndKeepsIt) {
  ASSERT_EQ(Run("1", "LA FONDA" + std::string(32, ' '), "Servidor  ", "     ", {"1", kEsc, kEsc}), 0);
  EXPECT_EQ(m.dir.Read("PARAMT.QUE").substr(128, 40), "LA FONDA" + std::string(32, ' '));
  EXPECT_EQ(m.session.console.Text(7, 38, 45), "LA FONDA");
  EXPECT_EQ(m.session.console.Text(3, 3, 20), Cp437("Parámetros TalSen2"));
  EXPECT_EQ(m.session.console.Text(3, 36, 43), "LA FONDA");
}

// Without a file the two records start as blanks. Enter then keeps each empty text, and the save
// creates 256 characters of which just the flag is not blank.
TEST_F(Talcfg2Test, AMissingParameterFileReadsAsBlanks) {
  m.keyboard.Type({"1", "\r", "\r", "\r", kEsc});
  ASSERT_EQ(testing::RunForTest(m.session, RunTalcfg2), 0);
  EXPECT_EQ(m.dir.Read("PARAMT.QUE"), "1" + std::string(255, ' '));
  EXPECT_EQ(m.session.console.Text(7, 38, 77), std::string(40, ' '));
  EXPECT_EQ(m.session.console.Text(10, 38, 47), std::string(10, ' '));
  EXPECT_EQ(m.session.console.Text(13, 38, 42), std::string(5, ' '));
}

// Neither the refused "x" nor the keys after it lead to the save behind field 4, so the file still
// has its "1".
TEST_F(Talcfg2Test, AnInvalidCopyFlag) {
  ASSERT_EQ(Run("1", std::string(40, ' '), "Servidor  ", "     ", {"x", "k", "\r", "k", kEsc}), 0);
  EXPECT_EQ(m.session.frame.message, "Invalido...                   ");
  EXPECT_EQ(m.dir.Read("PARAMT.QUE").substr(0, 1), "1");
}

}  // namespace
}  // namespace suite
