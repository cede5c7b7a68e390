// The parameter editors' screens, whole, at each state an operator meets:
// every cell's character and colour and the cursor, put together from the
// editors' coordinates, texts and colours.
#include <gtest/gtest.h>

#include "common/keys.h"
#include "editors/talcfg.h"
#include "editors/talcfg2.h"
#include "tests/support/expected_screen.h"
#include "tests/support/fakes.h"
#include "fixtures/installation.h"

namespace suite {
namespace {

using testing::ExpectedScreen;
using testing::FakeMachine;

const std::string kEsc(1, '\x1b');
const std::string kBackspace(1, '\x08');

// Rows 2 and 3 over a screen that the start program left blank; the clock
// says 22 December 2026.
ExpectedScreen Header(const std::string& program_title, const std::string& company) {
  // The company is centred on row 3 by integer division: "LA FONDA" has 8 characters, so (79 - 8)
  // / 2 + 1 = 36 and the name fills columns 36 to 43.
  ExpectedScreen e;
  e.Put(2, 3, "22-Dic-2026", 15, 7).Put(2, 34, "SISTEMA TARVO", 15, 7);
  e.Put(3, 3, program_title, 15, 7);
  e.Put(3, static_cast<int>(79 - company.size()) / 2 + 1, company, 15, 7);
  return e;
}

// Repeats a whole string, because a line-drawing character takes several bytes in UTF-8 and the
// count-and-char constructor of std::string repeats a single byte.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A box three rows high: light top line, left edge and inside; dark right
// edge and bottom line after its first column.
void ThreeRowBox(ExpectedScreen& e, int row, int left, int inside) {
  // The right edge stands at left + inside + 1. With left 19 and inside 3, the blanks fill columns
  // 20 to 22 and the dark edge is in column 23.
  e.Put(row, left, "┌" + Repeat("─", inside) + "┐", 15, 7);
  e.Put(row + 1, left, "│" + std::string(static_cast<size_t>(inside), ' '), 15, 7);
  e.Put(row + 1, left + inside + 1, "│", 0, 7);
  e.Put(row + 2, left, "└", 15, 7);
  e.Put(row + 2, left + 1, Repeat("─", inside) + "┘", 0, 7);
}

// The whole row is blanked before the text goes in from column 2, so leftovers of a longer help
// text or a message would show up as differences.
void HelpLine(ExpectedScreen& e, const std::string& text) {
  e.Put(23, 1, std::string(80, ' '), 15, 7).Put(23, 2, text, 15, 7);
}

// The state while a refused entry waits for a key: the message colour covers the full row, and a
// single cell in the editing colour at column 33 holds the hidden cursor.
void MessageWithKeyBox(ExpectedScreen& e) {
  e.Put(23, 1, std::string(80, ' '), 16, 15).Put(23, 2, "Invalido...                   ", 16, 15);
  e.Put(23, 33, " ", 15, 1).Cursor(23, 33, CursorShape::kHidden);
}

// The field being edited: its text and blanks to its width in (15, 1).
void Editing(ExpectedScreen& e, int row, int column, int width, const std::string& text,
             int position, CursorShape shape = CursorShape::kThin) {
  // position counts from 0 within the field, so position 1 in the company field at column 38 puts
  // the cursor in column 39.
  std::string shown = text;
  shown.resize(static_cast<size_t>(width), ' ');
  e.Put(row, column, shown, 15, 1).Cursor(row, column + position, shape);
}

// ---- TALCFG ----

const char* const kTalcfgHelp[5] = {
    " 1=Imprimir ventas de plus por tarjeta.  0=no imprimir.  ESC terminar. ",
    " 1=Imprimir consumo de insumos por tarjeta.  0=no imprimir. ",
    " Imprimir consumos en formato: 1=enteras / sueltas.  0=decimales. ",
    " 1=Copiar ORDER.QUE.  0=utilizar VENTAS.QUE. ",
    " (01-18) Imprime únicamente los asignados a la selección.  Enter=todas ",
};

// stored6 is the start of the record as the screen shows it: one character for each of the four
// flags, then two for the selection. The fields lie two rows apart, in rows 7, 9, 11, 13 and 15.
ExpectedScreen TalcfgScreen(const std::string& stored6) {
  ExpectedScreen e = Header("Parámetros TalSen", "LA FONDA");
  e.Put(6, 19, "┌───┐", 15, 7);
  for (int row = 7; row <= 15; ++row) e.Put(row, 19, "│   ", 15, 7).Put(row, 23, "│", 0, 7);
  e.Put(16, 19, "└", 15, 7).Put(16, 20, "───┘", 0, 7);
  const char* labels[5] = {"Ventas por PLU ", "Consumo insumos", "Enteras/Sueltas", "Copia ORDER.QUE",
                           "Selección      "};
  for (int i = 0; i < 5; ++i) e.Put(7 + 2 * i, 3, labels[i], 0, 7);
  for (int i = 0; i < 4; ++i) e.Put(7 + 2 * i, 21, stored6.substr(static_cast<size_t>(i), 1), 16, 15);
  e.Put(15, 20, stored6.substr(4, 2), 16, 15);
  return e;
}

// The list of the twenty selections over the right half of the screen.
void SelectionList(ExpectedScreen& e, const std::vector<std::string>& names) {
  // The order matters: the light frame is put down whole, then its right edge and bottom line are
  // overwritten in the dark colour, and the numbers, names and middle line come last.
  e.Put(6, 40, "┌──────────────────┬──────────────────┐", 15, 7);
  for (int row = 7; row <= 16; ++row) e.Put(row, 40, "│" + std::string(37, ' ') + "│", 15, 7);
  e.Put(17, 40, "└──────────────────┴──────────────────┘", 15, 7);
  for (int row = 7; row <= 16; ++row) e.Put(row, 78, "│", 0, 7);
  e.Put(17, 41, Repeat("─", 37) + "┘", 0, 7);
  // Three characters for each number, " 1 " or "10 ", so that the names start in columns 44 and 63
  // on all rows.
  auto number = [](int n) { return (n < 10 ? " " : "") + std::to_string(n) + " "; };
  for (int i = 1; i <= 10; ++i) {
    // Numbers 1 to 10 go down the left half and 11 to 20 down the right. names counts from 0, so
    // row 7 takes names[0] and names[10].
    e.Put(6 + i, 41, number(i), 15, 7).Put(6 + i, 44, names[static_cast<size_t>(i - 1)], 15, 7);
    e.Put(6 + i, 59, "│", 15, 7);
    e.Put(6 + i, 60, number(i + 10), 15, 7).Put(6 + i, 63, names[static_cast<size_t>(i + 9)], 15, 7);
  }
}

// Walks forward through all five fields, has one selection refused, then steps back out. The
// keyboard takes a picture of the console at each wait, so shots[n] is the screen just before key
// n, counted from 0, is delivered.
TEST(EditorScreens, Talcfg) {
  FakeMachine m;
  testing::InventoryBuilder b;
  b.Company("LA FONDA").SelectionName(1, "CARNES").SelectionName(5, "BEBIDAS").SelectionName(20, "VEINTE");
  b.Write(m.dir.path());
  // Six characters for the fields and 122 more make up one record of 128.
  m.dir.Write("PARAME.QUE", "1111  " + std::string(122, '0'));
  m.keyboard.Watch(&m.session.console);
  // Four flags, then "3" and "0" fill the selection with a number that is refused. "x" answers the
  // message, and five Esc lead from field 5 through 4, 3, 2 and 1 to the end.
  m.keyboard.Type({"1", "1", "1", "1", "3", "0", "x", kEsc, kEsc, kEsc, kEsc, kEsc});
  ASSERT_EQ(testing::RunForTest(m.session, RunTalcfg), 0);
  const auto& shots = m.keyboard.shots();
  ASSERT_EQ(shots.size(), 12u);

  ExpectedScreen field1 = TalcfgScreen("1111  ");
  HelpLine(field1, kTalcfgHelp[0]);
  Editing(field1, 7, 21, 1, "1", 0);
  EXPECT_EQ(field1.Differences(shots[0]), "") << "field 1";

  // Field n is edited in row 5 + 2n, so field 2 is in row 9, and its picture is shots[n - 1]
  // because each flag takes exactly one key.
  for (int field = 2; field <= 4; ++field) {
    ExpectedScreen e = TalcfgScreen("1111  ");
    HelpLine(e, kTalcfgHelp[field - 1]);
    Editing(e, 5 + 2 * field, 21, 1, "1", 0);
    EXPECT_EQ(e.Differences(shots[static_cast<size_t>(field - 1)]), "") << "field " << field;
  }

  std::vector<std::string> names(20, std::string(15, ' '));
  names[0] = "CARNES         ";
  names[4] = "BEBIDAS        ";
  names[19] = "VEINTE         ";
  ExpectedScreen selection = TalcfgScreen("1111  ");
  HelpLine(selection, kTalcfgHelp[4]);
  SelectionList(selection, names);
  Editing(selection, 15, 20, 2, "", 0);
  EXPECT_EQ(selection.Differences(shots[4]), "") << "field 5 with the list";
  // The same expected screen is used again: the digit and the new cursor position overwrite the
  // empty field, while the list has to stay as it was.
  Editing(selection, 15, 20, 2, "3", 1);
  EXPECT_EQ(selection.Differences(shots[5]), "") << "field 5 after one digit";

  // 30 is refused: the list is gone, the message waits in its key box.
  ExpectedScreen refused = TalcfgScreen("1111  ");
  MessageWithKeyBox(refused);
  EXPECT_EQ(refused.Differences(shots[6]), "") << "the message";
}

// ---- TALCFG2 ----

const std::string kCompany = "LA FONDA" + std::string(32, ' ');

// The parameters are the values in their resting colour. The company in the header is fixed, since
// the editor sets that title once at the start and an edited name does not change it.
ExpectedScreen Talcfg2Screen(const std::string& flag, const std::string& company,
                             const std::string& server, const std::string& prefix) {
  ExpectedScreen e = Header("Parámetros TalSen2", "LA FONDA");
  // Each box is two columns wider inside than its field, which leaves a blank on either side: the
  // company box has 42 columns from 37 to 78 and its 40 characters lie in 38 to 77.
  ThreeRowBox(e, 6, 19, 3);
  ThreeRowBox(e, 6, 36, 42);
  ThreeRowBox(e, 9, 36, 12);
  ThreeRowBox(e, 12, 36, 7);
  e.Put(7, 3, "Copia ORDER.QUE", 0, 7).Put(7, 28, "Empresa", 0, 7);
  e.Put(10, 28, "Servidor", 0, 7).Put(13, 28, "Plu     ", 0, 7);
  e.Put(7, 21, flag, 16, 15).Put(7, 38, company, 16, 15);
  e.Put(10, 38, server, 16, 15).Put(13, 38, prefix, 16, 15);
  return e;
}

// Follows one full round of the four fields up to the save, then a refused flag. As in the test
// above, shots[n] shows the screen before key n.
TEST(EditorScreens, Talcfg2) {
  FakeMachine m;
  // Record 1 is the flag and 127 other characters. Record 2 starts at offset 128 with 40 for the
  // company, 10 for the server, 5 for the prefix and 73 more.
  m.dir.Write("PARAMT.QUE", "1" + std::string(127, '0') + kCompany + "Servidor  " + "12   " +
                                std::string(73, ' '));
  m.keyboard.Watch(&m.session.console);
  m.keyboard.Type({"1",                                       // field 1
                   kBackspace, "X", "\r",                      // the company
                   ExtendedKey(kEnd), ExtendedKey(kInsert), "1", "2",  // the server fills up
                   "\r",                                       // the prefix; saved
                   "x", "k", kEsc});                           // refused, then the end
  ASSERT_EQ(testing::RunForTest(m.session, RunTalcfg2), 0);
  const auto& shots = m.keyboard.shots();
  ASSERT_EQ(shots.size(), 12u);

  ExpectedScreen field1 = Talcfg2Screen("1", kCompany, "Servidor  ", "12   ");
  HelpLine(field1, " 1=Copiar ORDER.QUE.  0=utilizar VENTAS.QUE. ");
  Editing(field1, 7, 21, 1, "1", 0);
  EXPECT_EQ(field1.Differences(shots[0]), "") << "field 1";

  // Backspace as the first key edits the name: the "X" goes before it.
  ExpectedScreen company = Talcfg2Screen("1", kCompany, "Servidor  ", "12   ");
  HelpLine(company, " Nombre de la empresa. ");
  Editing(company, 7, 38, 40, "LA FONDA", 0);
  EXPECT_EQ(company.Differences(shots[1]), "") << "the company";
  // shots[2], between the two pictures, follows the Backspace, which found nothing to erase at
  // position 0 but stopped the "X" from replacing the name.
  Editing(company, 7, 38, 40, "XLA FONDA", 1);
  EXPECT_EQ(company.Differences(shots[3]), "") << "the company after Backspace and X";

  const std::string edited_company = "XLA FONDA" + std::string(31, ' ');
  ExpectedScreen server = Talcfg2Screen("1", edited_company, "Servidor  ", "12   ");
  HelpLine(server, " Nombre del servidor.  Se requiere para TALSEN6.");
  // End puts the cursor at 8, after "Servidor"; the "1" is appended there and moves it to 9, the
  // last of ten columns. The next character fills the field and leaves it without Enter.
  Editing(server, 10, 38, 10, "Servidor1", 9, CursorShape::kBlock);
  EXPECT_EQ(server.Differences(shots[7]), "") << "the server in overwrite mode at its last column";

  ExpectedScreen prefix = Talcfg2Screen("1", edited_company, "Servidor12", "12   ");
  HelpLine(prefix, " Plus a imprimir. Puede se de 1 a 5 dígitos.");
  Editing(prefix, 13, 38, 5, "12", 0);
  EXPECT_EQ(prefix.Differences(shots[8]), "") << "the prefix, after the server filled up";

  // The refused "x" stays visible in the flag field, in the resting colour, while the message
  // waits.
  ExpectedScreen refused = Talcfg2Screen("x", edited_company, "Servidor12", "12   ");
  MessageWithKeyBox(refused);
  EXPECT_EQ(refused.Differences(shots[10]), "") << "the message";

  // The save came with Enter on the prefix, before the refused flag. The 55 characters are the
  // company, the server and the prefix: 40 + 10 + 5.
  EXPECT_EQ(m.dir.Read("PARAMT.QUE").substr(128, 55), edited_company + "Servidor12" + "12   ");
}

}  // namespace
}  // namespace suite
