/*
 * Checks EditField by feeding it keys and comparing the text, the exit key and the final screen.
 * Most of the work is in one table of EditCase rows, which a single parameterized test runs on a
 * fresh FakeMachine for each row. The cursor's shape changes while the field is being edited, so a
 * separate test watches it from inside a keyboard of its own.
 */
#include "editors/line_editor.h"

#include <gtest/gtest.h>

#include "common/keys.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

// One row of the table: the text and keys that go in, the text and exit key that must come out.
// leading_blank comes last with a default, so that rows which don't concern it can leave it out.
struct EditCase {
  const char* name;
  std::string initial;
  int width;
  std::vector<std::string> keys;
  std::string text;
  int exit_key;
  LeadingBlank leading_blank = LeadingBlank::kRemove;
};

const std::string kEsc(1, '\x1b');

class EditFieldTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldTest, KeysAndResult) {
  const EditCase& c = GetParam();
  testing::FakeMachine m;
  m.keyboard.Type(c.keys);
  m.session.editor.leading_blank = c.leading_blank;
  // Differs from the resting colour (16, 15), so the colour check below shows that EditField
  // changed it.
  m.session.console.SetColour(15, 1);
  std::string text = c.initial;
  // EditField takes the column before the row, whereas the console calls below take the row first:
  // both mean row 5, column 10.
  int exit_key = EditField(m.session, 10, 5, c.width, text);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(exit_key, c.exit_key);
  EXPECT_EQ(m.session.editor.exit_code, c.exit_key);
  // The field is left drawn in (16, 15), padded to its width, cursor hidden.
  EXPECT_EQ(m.session.console.Text(5, 10, 9 + c.width), (c.text + std::string(40, ' ')).substr(0, static_cast<size_t>(c.width)));
  EXPECT_EQ(m.session.console.At(5, 10).colour, ColourByte(16, 15));
  EXPECT_EQ(m.session.console.cursor_shape(), CursorShape::kHidden);
}

// Short names keep the key lists in the table readable.
const std::string H = ExtendedKey(kHome), L = ExtendedKey(kLeft), R = ExtendedKey(kRight),
                  E = ExtendedKey(kEnd), D = ExtendedKey(kDelete), I = ExtendedKey(kInsert),
                  U = ExtendedKey(kUp), DN = ExtendedKey(kDown), F1 = ExtendedKey(kF1),
                  F10 = ExtendedKey(kF10);

// In LeftAndRight, End and two Left put the cursor at 1, "x" gives "AxBC" with the cursor at 2,
// Right moves it to 3 and "y" gives "AxByC". The lambda turns each row's name into the test's
// name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldTest,
    ::testing::Values(
        EditCase{"OneCharacterFieldEndsAtOnce", "0", 1, {"1"}, "1", 13},
        EditCase{"FirstKeyReplaces", "HOLA", 10, {"x", "\r"}, "x", 13},
        EditCase{"EditingKeyFirstKeepsTheValue", "HOLA", 10, {E, "x", "\r"}, "HOLAx", 13},
        EditCase{"HomeThenInsert", "HOLA", 10, {H, "x", "\r"}, "xHOLA", 13},
        EditCase{"Overwrite", "HOLA", 10, {H, I, "J", "\r"}, "JOLA", 13},
        EditCase{"OverwriteAppendsAtTheEnd", "AB", 10, {E, I, "C", "\r"}, "ABC", 13},
        EditCase{"LeftAndRight", "ABC", 10, {E, L, L, "x", R, "y", "\r"}, "AxByC", 13},
        EditCase{"DeleteAndBackspace", "ABCD", 10, {H, D, R, "\b", "\r"}, "CD", 13},
        EditCase{"DeleteAtTheEndDoesNothing", "AB", 10, {E, D, "\r"}, "AB", 13},
        EditCase{"BackspaceAtZeroDoesNothing", "AB", 10, {H, "\b", "\r"}, "AB", 13},
        EditCase{"InsertAtFullWidthIgnored", "ABC", 4, {H, "x", "y", "\r"}, "xABC", 13},
        EditCase{"EndOnAFullFieldEnds", "ABC", 3, {E}, "ABC", 13},
        EditCase{"RightOnTheLastCharacterEnds", "ABC", 3, {R, R, R}, "ABC", 13},
        EditCase{"TypingThroughTheLastColumnEnds", "", 3, {"a", "b", "c"}, "abc", 13},
        EditCase{"EscKeepsTheEdits", "HOLA", 10, {E, "x", kEsc}, "HOLAx", 27},
        EditCase{"UpArrow", "A", 5, {U}, "A", 72},
        EditCase{"DownArrow", "A", 5, {DN}, "A", 80},
        EditCase{"F1", "A", 5, {F1}, "A", 59},
        EditCase{"F10", "A", 5, {F10}, "A", 68},
        EditCase{"BlanksOnlyBecomeNothing", "   ", 5, {"\r"}, "", 13},
        EditCase{"LeadingBlankRemovedInMode1", " AB", 5, {"\r"}, "AB", 13},
        EditCase{"OnlyTheFirstLeadingBlank", "  AB", 5, {"\r"}, " AB", 13},
        EditCase{"LeadingBlankKeptInMode3", " AB", 5, {"\r"}, " AB", 13, LeadingBlank::kKeep},
        EditCase{"AccentedLetters", "", 5, {"\xA4", "\x82", "\r"}, "\xA4\x82", 13},
        EditCase{"OtherControlCharactersIgnored", "A", 5, {E, "\x01", "\t", "\r"}, "A", 13},
        EditCase{"UnknownExtendedKeyIgnored", "A", 5, {ExtendedKey(73), "\r"}, "A", 13},
        EditCase{"EndOfInputIsEsc", "A", 5, {}, "A", 27}),
    [](const ::testing::TestParamInfo<EditCase>& c) { return std::string(c.param.name); });

// Insert mode is the start, so the first wait must see the thin cursor; the Insert key switches
// the mode and the second wait must see the block.
TEST(EditField, CursorShapesFollowTheMode) {
  testing::FakeMachine m;
  struct ShapeKeyboard : Keyboard {
    Console* console;
    std::vector<CursorShape> seen;
    std::vector<std::string> keys{ExtendedKey(kInsert), "\r"};
    std::string Poll() override { return ""; }
    std::string Wait() override {
      // The shape is noted at the wait because EditField hides the cursor whenever it draws and
      // again when it ends.
      seen.push_back(console->cursor_shape());
      std::string k = keys.front();
      keys.erase(keys.begin());
      return k;
    }
    bool Ended() const override { return keys.empty(); }
  } keyboard;
  keyboard.console = &m.session.console;
  m.session.env.keyboard = keyboard;
  std::string text = "AB";
  EditField(m.session, 1, 1, 5, text);
  EXPECT_EQ(keyboard.seen, (std::vector<CursorShape>{CursorShape::kThin, CursorShape::kBlock}));
}

}  // namespace
}  // namespace suite
