// talcsv against the paper: a run prints its report, talcsv reads the work
// files the run left, and every figure of the CSV must be the figure the
// report printed, line by line and in the totals.
#include "export/talcsv.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "audit/consumption.h"
#include "audit/consumption_report.h"
#include "audit/talsen.h"
#include "common/cp437.h"
#include "common/null_devices.h"
#include "common/number_format.h"
#include "common/record_fields.h"
#include "common/run_record.h"
#include "common/trim_blanks.h"
#include "common/csv_format.h"
#include "export/read_only_files.h"
#include "groups/group_run.h"
#include "params/parameters.h"
#include "tests/support/csv_reader.h"
#include "tests/support/fakes.h"
#include "fixtures/installation.h"
#include "tests/support/paper.h"
#include "os/posix_file_system.h"

namespace suite {
namespace {

using testing::Cols;
using testing::FakeMachine;
using testing::InventoryBuilder;
using testing::Page;
using testing::QueueBuilder;
using testing::SaleSpec;

using testing::CsvRow;
using testing::ParseCsv;

// The lines of the pages of one report (its title in the page header)
// below the header's closing box line.
std::vector<std::string> BodyLines(const std::vector<Page>& pages, const std::string& title) {
  std::vector<std::string> lines;
  for (const Page& page : pages) {
    bool titled = false, below_header = false;
    for (const std::string& line : page) {
      if (below_header) lines.push_back(line);
      if (line.find(title) != std::string::npos) titled = true;
      if (titled && !line.empty() && line[0] == '\xC0') below_header = true;  // "└"
    }
  }
  return lines;
}

// A blank CSV field is a blank column on paper; a figure is printed with
// the column's picture.
void ExpectFigure(const std::string& csv, const std::string& paper, const char* picture,
                  const std::string& where) {
  std::string printed = csv.empty() ? std::string(paper.size(), ' ')
                                    : FormatPicture(picture, std::stod(csv));
  EXPECT_EQ(printed, paper) << where << " CSV " << csv;
}

// Sums of the CSV's figure columns, as the totals line adds them.
std::vector<double> ColumnSums(const std::vector<CsvRow>& rows, size_t first, size_t count) {
  std::vector<double> sums(count, 0);
  for (size_t r = 1; r < rows.size(); ++r)
    for (size_t k = 0; k < count; ++k)
      if (!rows[r][first + k].empty()) sums[k] += std::stod(rows[r][first + k]);
  return sums;
}

// The column headed `name`, or the heading's size when there is none.
size_t ColumnOf(const CsvRow& heading, const std::string& name) {
  return static_cast<size_t>(std::find(heading.begin(), heading.end(), name) - heading.begin());
}

// The heading of each card slot as the tables give it: the code of
// TARJET.VTA without blanks, OTROS for slot 10, "" for a free entry,
// which has no column.
std::vector<std::string> SlotHeadings(const testing::TempDir& dir) {
  CardTable table = ParseCardTable(dir.Read("TARJET.VTA"));
  std::vector<std::string> names;
  for (const std::string& code : table.codes) names.push_back(TrimBlanks(code, TrimEnds::kBoth));
  names.push_back("OTROS");
  return names;
}

// Every heading is there once and says something.
void ExpectDistinctHeadings(const CsvRow& heading) {
  std::set<std::string> seen;
  for (const std::string& name : heading) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
  }
}

std::set<std::string> FolderEntries(const std::string& path) {
  std::set<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  while (dirent* e = dir != nullptr ? ::readdir(dir) : nullptr) names.insert(e->d_name);
  if (dir != nullptr) ::closedir(dir);
  return names;
}

// One entry of the PLU list ASC-B: 28 items, the code and the name after a
// first character that is not used.
std::string AscBEntry(const std::string& code, const std::string& name) {
  std::string line = "1,\"P" + code + "\",\"N" + name + "\"";
  for (int i = 4; i <= 28; ++i) line += ",0";
  return line + "\r\n";
}

struct TalcsvTest : ::testing::Test {
  FakeMachine m;

  // talcsv as the station runs it: the folder read, never written, with the
  // devices of its main() (a clock, a sleeper and a log) and the null
  // devices for the rest.
  TalcsvResult Csv(const std::vector<std::string>& args) { return Csv(args, m.real_files); }
  TalcsvResult Csv(const std::vector<std::string>& args, FileSystem& folder) {
    ReadOnlyFiles files(folder);
    Env env{none.display, none.keyboard, none.printer, files, none.shell,
            m.clock,      m.sleeper,     none.interrupts, m.log, none.runner};
    Session s(env);
    return RunTalcsv(s, args);
  }
  NullDevices none;
  std::vector<CsvRow> Table(const std::vector<std::string>& args) {
    TalcsvResult r = Csv(args);
    EXPECT_EQ(r.status, 0) << r.error;
    return ParseCsv(r.out);
  }
  int RunGroups(const GroupVariant& v) {
    m.printer = testing::RecordingPrinter();
    current = &v;
    return testing::RunForTest(m.session, [](Session& s) { RunGroupProgram(s, *current); });
  }
  static const GroupVariant* current;
};
const GroupVariant* TalcsvTest::current = nullptr;

// A restaurant whose figures meet every rule of the reports: decimal and
// rounded quantities, a return, a card slot left free, OTROS, a concept not
// in use, descriptions with a comma, quotes and letters outside ASCII, and
// ingredients in three units (W of 1, 1000 and 750).
void InstallRestaurant(FakeMachine& m, const std::string& parameters) {
  InventoryBuilder b;
  b.Dimensions({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10});
  b.Company("LA FONDA");
  b.Ingredient({"1010001", Cp437("TORTILLA \"LA AÑORADA\", MAÍZ"), true, 1, "10000000000000000000"});
  b.Ingredient({"1010002", "CARNE DE RES (KG)", true, 1000, "01000000000000000000"});
  b.Ingredient({"1010003", "QUESO (PIEZA)", true, 750, "11000000000000000000"});
  b.Ingredient({"2010001", "REFRESCO", true, 24, "00100000000000000000"});
  b.Concept({"6010001", Cp437("TACO, \"DE LA CASA\""), "11111", true,
             {{{{"1010001", 3}, {"1010002", 120}}, {}, {}}}});
  b.Concept({"6010002", Cp437("QUESADILLA ÑAM"), "11112", true,
             {{{{"1010001", 1}, {"1010003", 250}}, {}, {}}}});
  b.Concept({"6010003", "FUERA DE CARTA", "11113", false, {{{{"1010001", 1}}, {}, {}}}});
  b.Concept({"6010004", "SOLO DEVOLUCIONES", "11114", true, {{{{"2010001", 1}}, {}, {}}}});
  b.Concept({"6010005", "REFRESCO", "11115", true, {{{{"2010001", 1}}, {}, {}}}});
  b.Write(m.dir.path());
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale({"11111", '3', "VISA"})
      .Sale({"11111", '1', "AMEX", "00001.50"})
      .Sale({"11112", '2', "AMEX"})
      .Sale({"11112", '1', "    "})              // no card: OTROS
      .Sale({"11113", '4', "VISA"})              // concept not in use
      .Sale({"11114", '1', "VISA", "-0001.00"})  // a return only
      .Sale({"11115", '5', "EFEC"})
      .Sale({"11115", '1', "VISA", "-0002.00"});
  m.dir.Write("VENTAS.QUE", q.bytes());
  m.dir.Write("PARAME.QUE", parameters + std::string(122, '0'));
}

TEST_F(TalcsvTest, SalesFiguresAreThePrintedOnes) {
  InstallRestaurant(m, "1000  ");
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  std::vector<Page> pages = testing::ReadPaper(m.printer.paper());
  std::vector<CsvRow> rows = Table({"ventas"});

  ASSERT_GE(rows.size(), 1u);
  // The free entries of the card table have no column.
  EXPECT_EQ(rows[0], (CsvRow{"CONCEPTO", "PLU", "DESCRIPCION", "VISA", "AMEX", "EFEC", "OTROS", "TOTAL"}));
  // The concepts the report lists, in its order, with their full text.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][2], "TACO, \"DE LA CASA\"");
  EXPECT_EQ(rows[2][2], "QUESADILLA ÑAM");
  EXPECT_EQ(rows[1][4], "1.5");  // unrounded: the report prints 2

  std::vector<std::string> slots = SlotHeadings(m.dir);
  std::vector<std::string> body = BodyLines(pages, "VENTA DE PLUS POR TARJETA");
  ASSERT_GT(body.size(), rows.size());
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::string& line = body[r - 1];
    EXPECT_EQ(Cols(line, 2, 8), rows[r][0]);
    EXPECT_EQ(Cols(line, 10, 14), rows[r][1]);
    EXPECT_EQ(Cp437ToUtf8(Cols(line, 16, 35)), Cp437ToUtf8(Cols(Utf8ToCp437(rows[r][2]), 1, 20)));
    for (size_t k = 1; k <= 10; ++k) {
      size_t column = ColumnOf(rows[0], slots[k - 1]);
      ExpectFigure(column < rows[0].size() ? rows[r][column] : "", Cols(line, 9 * k + 29, 9 * k + 33), "#####",
                   rows[r][0] + " slot " + std::to_string(k));
    }
    ExpectFigure(rows[r][7], Cols(line, 128, 133), "######", rows[r][0] + " total");
  }
  const std::string& totals = body[rows.size()];
  EXPECT_EQ(Cols(totals, 1, 23), FormatPicture(" TOTAL: #### CONCEPTOS ", static_cast<double>(rows.size() - 1)));
  std::vector<double> sums = ColumnSums(rows, 3, 5);
  for (size_t k = 1; k <= 10; ++k) {
    size_t column = ColumnOf(rows[0], slots[k - 1]);
    double sum = column < rows[0].size() ? sums[column - 3] : 0;
    ExpectFigure(sum > 0 ? CsvFigure(sum) : "", Cols(totals, 9 * k + 28, 9 * k + 33), "######",
                 "slot total " + std::to_string(k));
  }
  ExpectFigure(CsvFigure(sums[4]), Cols(totals, 127, 133), "#######", "grand total");
}

TEST_F(TalcsvTest, ConsumptionFiguresAreThePrintedOnesInBothFormsAndSelections) {
  // Decimal form with every ingredient, whole/loose form with selection 02.
  for (const char* parameters : {"0100  ", "011002"}) {
    SCOPED_TRACE(parameters);
    m.printer = testing::RecordingPrinter();
    InstallRestaurant(m, parameters);
    ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
    std::vector<Page> pages = testing::ReadPaper(m.printer.paper());
    std::vector<CsvRow> rows = Table({"consumo"});
    bool whole_and_loose = parameters[2] == '1';

    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "UNIDAD");
    ExpectDistinctHeadings(rows[0]);
    // Each figure, then in the whole/loose form its two numbers.
    EXPECT_EQ(rows[0].size(), 3u + (whole_and_loose ? 3 : 1) * 5);
    std::vector<std::string> slots = SlotHeadings(m.dir);
    slots.push_back("TOTAL");
    std::vector<std::string> body = BodyLines(pages, "CONSUMO DE INSUMOS POR TARJETA");
    ASSERT_GT(body.size(), rows.size());
    for (size_t r = 1; r < rows.size(); ++r) {
      const std::string& line = body[r - 1];
      EXPECT_EQ(Cols(line, 2, 8), rows[r][0]);
      double w = std::stod(rows[r][2]);
      for (size_t k = 1; k <= 11; ++k) {
        bool total = k == 11;
        std::string paper = total ? Cols(line, 126, 135) : Cols(line, 9 * k + 27, 9 * k + 34);
        size_t column = ColumnOf(rows[0], slots[k - 1]);
        std::string csv = column < rows[0].size() ? rows[r][column] : "";
        EXPECT_EQ(csv.empty() ? std::string(paper.size(), ' ') : ConsumptionFigure(std::stod(csv), w, whole_and_loose, total),
                  paper)
            << rows[r][0] << " slot " << k;
        if (!whole_and_loose || csv.empty()) continue;
        // The report's two numbers, where it prints them.
        const std::string& whole = rows[r][ColumnOf(rows[0], slots[k - 1] + " ENTERAS")];
        const std::string& loose = rows[r][ColumnOf(rows[0], slots[k - 1] + " SUELTAS")];
        if (paper.find('/') == std::string::npos) {
          EXPECT_EQ(whole + loose, "");
        } else {
          EXPECT_EQ(FormatPicture(total ? "######/###" : "####/###", {std::stod(whole), std::stod(loose)}), paper);
        }
      }
    }
    EXPECT_EQ(Cols(body[rows.size()], 1, 21), FormatPicture(" TOTAL: #### INSUMOS ", static_cast<double>(rows.size() - 1)));
  }
  // The selection of PARAME.QUE (02: the meat and the cheese) unless one
  // is asked for.
  std::vector<CsvRow> selected = Table({"consumo"});
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(selected[1][0], "1010002");
  EXPECT_EQ(selected[1][2], "1000");
  EXPECT_EQ(selected[0][3], "VISA");
  EXPECT_EQ(selected[1][3], "0.36");  // 3 tacos x 120 g on VISA, in kilos
  EXPECT_EQ(selected[1][4], "0");     // and its two numbers: no whole kilo,
  EXPECT_EQ(selected[1][5], "360");   // 360 g
  EXPECT_EQ(selected[1][6], "0.18");  // 1.5 tacos on AMEX
  EXPECT_EQ(selected[2][0], "1010003");
  EXPECT_EQ(Table({"consumo", "--selection", "00"}).size(), 5u);
  EXPECT_EQ(Table({"consumo", "--selection", "4"}).size(), 1u);  // an empty selection: the header alone
  EXPECT_EQ(Table({"consumo", "--selection=01"}).size(), 3u);
}

TEST_F(TalcsvTest, GroupFiguresAreTheGroupReportsAndTheReceipts) {
  m.dir.Write("ASC-B", AscBEntry("11111", "TACO, DORADO") + AscBEntry("09999", "RECHAZADO") +
                           AscBEntry("12222", Cp437("TORTA ÑAM")) + AscBEntry("21111", "AGUA") +
                           AscBEntry("22222", "SIN VENTA"));
  Record r2 = DefaultGroupRecord2();
  PutText(r2, 1, 40, "LA FONDA");
  m.dir.Write("PARAMT.QUE", std::string(128, '0') + r2);
  QueueBuilder q;
  q.DateRecord("122226");
  auto sale = [&q](const std::string& plu, char n, const std::string& card, const std::string& terminal,
                   const std::string& amount, const std::string& decimal = "        ") {
    SaleSpec s{plu, n, card, decimal};
    s.terminal = terminal;
    s.amount = amount;
    q.Sale(s);
  };
  sale("11111", '2', "VISA", "01", "00045.50");
  sale("11111", '1', "AMEX", "02", "00010.00", "00002.50");
  sale("12222", '3', "VISA", "02", "00030.00");
  sale("21111", '1', "VISA", "01", "00012.00", "-0001.00");  // a return
  sale("21111", '1', "AMEX", "03", "00008.25");
  m.dir.Write("VENTAS.QUE", q.bytes());

  // TALSEN2: the group report, per card.
  ASSERT_EQ(RunGroups(kTalsen2), 0);
  std::vector<Page> pages = testing::ReadPaper(m.printer.paper());
  std::vector<CsvRow> rows = Table({"grupos"});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (CsvRow{"PLU", "DESCRIPCION", "VISA", "AMEX", "OTROS", "TOTAL"}));
  EXPECT_EQ(rows[1][1], "TACO, DORADO");
  EXPECT_EQ(rows[2][1], "TORTA ÑAM");
  std::vector<std::string> slots = SlotHeadings(m.dir);
  std::vector<std::string> body = BodyLines(pages, "VENTA DE PLUS POR TARJETA");
  ASSERT_GT(body.size(), rows.size());
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::string& line = body[r - 1];
    EXPECT_EQ(Cols(line, 2, 6), rows[r][0]);
    for (size_t k = 1; k <= 10; ++k) {
      size_t column = ColumnOf(rows[0], slots[k - 1]);
      ExpectFigure(column < rows[0].size() ? rows[r][column] : "", Cols(line, 9 * k + 29, 9 * k + 33), "#####",
                   rows[r][0]);
    }
    ExpectFigure(rows[r][5], Cols(line, 128, 133), "######", rows[r][0] + " total");
  }
  std::vector<double> sums = ColumnSums(rows, 2, 4);
  ExpectFigure(CsvFigure(sums[3]), Cols(body[rows.size()], 127, 133), "#######", "grand total");

  // TALSEN6: quantities and amounts per point of sale, one receipt each.
  ASSERT_EQ(RunGroups(kTalsen6), 0);
  rows = Table({"grupos", "--amounts"});
  ASSERT_EQ(rows.size(), 4u);
  // Three points of sale, each with its quantities and its amounts.
  EXPECT_EQ(rows[0], (CsvRow{"PLU", "DESCRIPCION", "01", "02", "03", "OTROS", "TOTAL", "IMPORTE 01", "IMPORTE 02",
                             "IMPORTE 03", "IMPORTE OTROS", "IMPORTE TOTAL"}));
  // Each receipt: "POS nn", then its lines of code, name, quantity, amount.
  std::map<std::string, std::vector<std::string>> receipts;
  std::string pos;
  pages = testing::ReadPaper(m.printer.paper());
  for (const std::string& line : pages[0]) {
    if (line.rfind("POS ", 0) == 0) pos = TrimBlanks(line.substr(4), TrimEnds::kTrailing);
    else if (!pos.empty() && line.size() >= 40 &&
             line.find_first_not_of("0123456789") == 5)  // a PLU code
      receipts[pos].push_back(line);
  }
  size_t printed = 0;
  for (size_t k = 1; k <= 3; ++k) {
    const std::string& terminal = rows[0][1 + k];
    std::vector<std::string> expected;
    for (size_t r = 1; r < rows.size(); ++r) {
      if (rows[r][1 + k].empty()) continue;
      expected.push_back(Cols(rows[r][0], 1, 5) + " " + Cols(Utf8ToCp437(rows[r][1]), 1, 18) +
                         FormatPicture("#####", std::stod(rows[r][1 + k])) + " " +
                         FormatPicture("#######.##", std::stod(rows[r][6 + k])));
    }
    EXPECT_EQ(receipts[terminal], expected) << "POS " << terminal;
    printed += expected.size();
  }
  EXPECT_EQ(printed, 4u);
  EXPECT_EQ(rows[1][11], "55.5");  // 45.50 + 10.00
}

// A kitchen whose ingredient I (1010001, kilos of 1000 g) is reached along
// every kind of path: straight from a concept, through a base recipe B,
// through a compound recipe C, and through C's base recipe; section 1 with
// allowances, sections 2 and 3 without.
void InstallKitchen(FakeMachine& m, float compound_quantity) {
  InventoryBuilder b;
  b.Dimensions({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10});
  b.Company("LA FONDA");
  b.Allowance(true);
  b.Ingredient({"1010001", "CARNE (KG)", true, 1000}).Ingredient({"1010002", "SAL", true, 1});
  b.BaseRecipe({"4010001", "B", true, 1, "", {{"1010002", 1}, {"1010002", 1}, {"1010002", 1}, {"1010001", 0.5f}}});
  b.CompoundRecipe({"5010001", "C", true, 1, "", {{"4010001", 3}, {"1010001", 0.25f}}});
  testing::ConceptSpec plato{"6010001", Cp437("PLATO ÑOÑO"), "00101"};
  plato.sections = {{{{"1010001", 120}, {"5010001", compound_quantity}}, {{"4010001", 1}}, {}}};
  plato.allowances = {0, 10};
  testing::ConceptSpec sopa{"6010002", "=SOPA", "00102"};
  sopa.sections = {{{}, {}, {{"1010001", 7}}}};
  b.Concept(plato).Concept(sopa);
  b.Write(m.dir.path());
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale({"00101", '9', "VISA"})
      .Sale({"00101", '1', "VISA"})
      .Sale({"00101", '1', "AMEX", "00001.50"})
      .Sale({"00102", '3', "VISA"})
      .Sale({"00102", '1', "EFEC", "-0001.00"});  // a return only: EFEC's figure is blank
  m.dir.Write("VENTAS.QUE", q.bytes());
  m.dir.Write("PARAME.QUE", "0111  " + std::string(122, '0'));
}

TEST_F(TalcsvTest, WhereUsedRowsFollowEveryPathAndAddUpToTheReportsFigure) {
  InstallKitchen(m, 2);
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  std::vector<CsvRow> rows = Table({"origen", "1010001"});
  ASSERT_GE(rows.size(), 1u);
  EXPECT_EQ(rows[0], (CsvRow{"TARJETA", "CONCEPTO", "PLU", "DESCRIPCION", "SECCION", "LINEA", "RECETA COMPUESTA",
                             "LINEA COMPUESTA", "RECETA BASE", "LINEA BASE", "CANTIDAD", "MERMA %",
                             "CANTIDAD APLICADA", "VENDIDO", "CONSUMO RECETA", "CONSUMO"}));
  auto consumed = [](float applied, double sold) { return static_cast<double>(applied) * sold; };
  auto row = [](const std::string& card, const std::string& concept, const std::string& plu,
                const std::string& description, const char* section, const char* line, const char* compound,
                const char* compound_line, const char* base, const char* base_line, const char* quantity,
                const char* allowance, float applied, double sold, double consumption) {
    return CsvRow{card, concept, plu, description, section, line, compound, compound_line, base, base_line,
                  quantity, allowance, SingleFigure(applied), ExactFigure(sold), ExactFigure(consumption),
                  ExactFigure(consumption / 1000)};
  };
  const std::string plato = "PLATO ÑOÑO", sopa = "'=SOPA";  // the formula guarded
  // The pass's own additions, in its order: the line of section 1 with
  // its allowance, then compound C's two lines (through B's fourth line,
  // and straight), raised by line 2's 10 %, then section 2's B unraised.
  const float line1 = WithAllowance(120, 0), through_b = WithAllowance(3, 10), straight = WithAllowance(0.5f, 10),
              section2 = WithAllowance(0.5f, 0);
  EXPECT_EQ(through_b, 3.3f);
  const std::vector<CsvRow> expected = {
      row("VISA", "6010001", "00101", plato, "1", "1", "", "", "", "", "120", "0", line1, 10, consumed(line1, 10)),
      row("VISA", "6010001", "00101", plato, "1", "2", "5010001", "1", "4010001", "4", "3", "10", through_b, 10,
          consumed(through_b, 10)),
      row("VISA", "6010001", "00101", plato, "1", "2", "5010001", "2", "", "", "0.5", "10", straight, 10,
          consumed(straight, 10)),
      row("VISA", "6010001", "00101", plato, "2", "1", "", "", "4010001", "4", "0.5", "0", section2, 10,
          consumed(section2, 10)),
      row("VISA", "6010002", "00102", sopa, "3", "1", "", "", "", "", "7", "0", WithAllowance(7, 0), 3,
          consumed(WithAllowance(7, 0), 3)),
      row("AMEX", "6010001", "00101", plato, "1", "1", "", "", "", "", "120", "0", line1, 1.5, consumed(line1, 1.5)),
      row("AMEX", "6010001", "00101", plato, "1", "2", "5010001", "1", "4010001", "4", "3", "10", through_b, 1.5,
          consumed(through_b, 1.5)),
      row("AMEX", "6010001", "00101", plato, "1", "2", "5010001", "2", "", "", "0.5", "10", straight, 1.5,
          consumed(straight, 1.5)),
      row("AMEX", "6010001", "00101", plato, "2", "1", "", "", "4010001", "4", "0.5", "0", section2, 1.5,
          consumed(section2, 1.5)),
  };
  EXPECT_EQ(std::vector<CsvRow>(rows.begin() + 1, rows.end()), expected);

  // A card's rows, added in order, are its sum of VTAINS.VTA bit for bit,
  // and so the figure the report printed, in both of its forms.
  std::string sums = m.dir.Read("VTAINS.VTA");
  std::vector<std::string> body = BodyLines(testing::ReadPaper(m.printer.paper()), "CONSUMO DE INSUMOS POR TARJETA");
  ASSERT_FALSE(body.empty());
  ASSERT_EQ(Cols(body[0], 2, 8), "1010001");
  std::vector<std::string> slots = SlotHeadings(m.dir);
  for (size_t k = 1; k <= 10; ++k) {
    double added = 0;
    for (size_t r = 1; r < rows.size(); ++r)
      if (rows[r][0] == slots[k - 1]) added += std::stod(rows[r][14]);
    double in_file = GetDouble(sums, 8 * (k - 1) + 1);
    if (in_file / 1000 > 0) {
      EXPECT_EQ(added, in_file) << slots[k - 1];
    }
    std::string printed = Cols(body[0], 9 * k + 27, 9 * k + 34);
    EXPECT_EQ(added / 1000 > 0 ? ConsumptionFigure(added / 1000, 1000, true, false) : std::string(8, ' '), printed)
        << slots[k - 1];
  }
}

TEST_F(TalcsvTest, WhereUsedIsRefusedWhenTheRecipesNoLongerGiveTheRunsConsumption) {
  InstallKitchen(m, 2);
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  EXPECT_EQ(Csv({"origen", "1010002"}).status, 0);
  TalcsvResult unknown = Csv({"origen", "1019999"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.error, "talcsv: no ingredient in use has the code 1019999\n");
  // The compound line's quantity changed after the run: the rows would not
  // add up to what the report printed.
  const std::string consumption = m.dir.Read("VTAINS.VTA");
  InstallKitchen(m, 3);
  m.dir.Write("VTAINS.VTA", consumption);
  TalcsvResult changed = Csv({"origen", "1010001"});
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.out, "");
  EXPECT_EQ(changed.error.rfind("talcsv: VTAINS.VTA does not hold what the recipes give for 1010001 (VISA: ", 0), 0u)
      << changed.error;
  EXPECT_NE(changed.error.find("the recipes changed after the last run of talsen"), std::string::npos);
}

TEST_F(TalcsvTest, WorkFilesOfTheOtherProgramsAreRefusedAndNothingIsWritten) {
  // No run here yet: nothing to export, and nothing is created.
  std::set<std::string> empty = FolderEntries(m.dir.path());
  for (const char* table : {"ventas", "consumo", "grupos"}) {
    TalcsvResult r = Csv({table});
    EXPECT_EQ(r.status, 1) << table;
    EXPECT_NE(r.error.find("is missing"), std::string::npos) << r.error;
  }
  EXPECT_EQ(FolderEntries(m.dir.path()), empty);

  InstallRestaurant(m, "1100  ");
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  m.dir.Write("ASC-B", AscBEntry("11111", "TACO"));
  std::set<std::string> before = FolderEntries(m.dir.path());
  TalcsvResult r = Csv({"grupos"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.error.find("run one of talsen2 to talsen6"), std::string::npos) << r.error;
  EXPECT_EQ(FolderEntries(m.dir.path()), before);

  ASSERT_EQ(RunGroups(kTalsen2), 0);
  std::string plus = m.dir.Read("VTAPLU.VTA");
  before = FolderEntries(m.dir.path());
  for (const char* table : {"ventas", "consumo"}) {
    r = Csv({table});
    EXPECT_EQ(r.status, 2) << table;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.error.find("run talsen first"), std::string::npos) << r.error;
  }
  // A PLU list changed after the run no longer describes VTAPLU.VTA.
  m.dir.Write("ASC-B", AscBEntry("12345", "OTRO"));
  r = Csv({"grupos"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.error.find("ASC-B changed"), std::string::npos) << r.error;
  EXPECT_EQ(FolderEntries(m.dir.path()), before);
  EXPECT_EQ(m.dir.Read("VTAPLU.VTA"), plus);
}

// The run record as a run would have left it.
std::string RecordOf(const std::string& program, const std::string& state_and_status) {
  std::string r = program;
  r.resize(8, ' ');
  r += state_and_status + "12-22-202610:30:00" + (state_and_status.size() == 4 ? "12-22-202610:31:12" : "                  ") + "122226";
  r.resize(kRunRecordLength, ' ');
  return r;
}

TEST_F(TalcsvTest, FilesOfOutputAreWrittenWholeWhereTheyAreNamedAndNowhereElse) {
  InstallKitchen(m, 2);
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  testing::TempDir elsewhere;
  PosixFileSystem outputs = PosixFileSystem::ExactPaths();
  auto run = [&](const std::vector<std::string>& args) {
    ReadOnlyFiles files(m.real_files);
    Env env{none.display, none.keyboard, none.printer, files, none.shell,
            m.clock,      m.sleeper,     none.interrupts, m.log, none.runner};
    Session s(env);
    return RunTalcsv(s, args, outputs);
  };
  const std::set<std::string> station = FolderEntries(m.dir.path());
  // The CSV into a file is the CSV of standard output.
  const std::string csv = elsewhere.File("consumo.csv");
  TalcsvResult written = run({"consumo", "--separador", ";", "--decimal", ",", "-o", csv});
  EXPECT_EQ(written.status, 0) << written.error;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(elsewhere.Read("consumo.csv"), run({"consumo", "--separador=;", "--decimal=,"}).out);
  // The workbook: a zip file, one sheet a table.
  const std::string book = elsewhere.File("dia.xlsx");
  written = run({"ventas", "consumo", "origen", "1010001", "--xlsx", "-o", book});
  EXPECT_EQ(written.status, 0) << written.error;
  EXPECT_EQ(elsewhere.Read("dia.xlsx").substr(0, 4), std::string("PK\3\4"));
  EXPECT_EQ(FolderEntries(elsewhere.path()), (std::set<std::string>{".", "..", "consumo.csv", "dia.xlsx"}));
  // A file that cannot be written: status 1 and the reason, nothing left.
  for (const char* form : {"--xlsx", ""}) {
    std::vector<std::string> args = {"ventas", "-o", elsewhere.File("no/such/folder.out")};
    if (*form != '\0') args.push_back(form);
    TalcsvResult failed = run(args);
    EXPECT_EQ(failed.status, 1) << form;
    EXPECT_EQ(failed.error, "talcsv: cannot write " + elsewhere.File("no/such/folder.out") +
                                ": No such file or directory\n");
  }
  EXPECT_EQ(FolderEntries(elsewhere.path()).size(), 4u);
  // The figures of a run that did not end whole reach no file.
  m.dir.Write(kRunRecordFile, RecordOf("TALSEN", "1001"));
  EXPECT_EQ(run({"ventas", "--xlsx", "-o", elsewhere.File("refused.xlsx")}).status, 1);
  EXPECT_FALSE(elsewhere.Exists("refused.xlsx"));
  EXPECT_EQ(run({"ventas", "--parcial", "--xlsx", "-o", elsewhere.File("partial.xlsx")}).status, 0);
  EXPECT_TRUE(elsewhere.Exists("partial.xlsx"));
  EXPECT_EQ(FolderEntries(m.dir.path()), station);
}

TEST_F(TalcsvTest, FiguresOfARunThatDidNotEndWholeAreRefusedOrWrittenMarked) {
  InstallRestaurant(m, "1100  ");
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  const std::string whole_sales = Csv({"ventas"}).out;
  const std::string whole_consumption = Csv({"consumo"}).out;
  ASSERT_EQ(whole_sales.rfind("\"CONCEPTO\",", 0), 0u);

  // A run stopped by SIGTERM: refused, and marked with --parcial.
  m.interrupts.signal = 15;
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), kExitSignalBase + 15);
  m.interrupts.signal = 0;
  const std::string stopped = "talsen was stopped by signal 15 (SIGTERM), status 143, at 10:30:00 on 12-22-2026";
  TalcsvResult refused = Csv({"ventas"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.error, "talcsv: not the figures of a whole run: " + stopped +
                               "; with --parcial they are written marked as partial\n");
  TalcsvResult partial = Csv({"ventas", "--parcial"});
  EXPECT_EQ(partial.status, 0);
  EXPECT_EQ(partial.error, "talcsv: partial figures: " + stopped + "\n");
  std::vector<CsvRow> rows = ParseCsv(partial.out);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], (CsvRow{"PARCIAL", stopped}));
  EXPECT_EQ(rows[1][0], "CONCEPTO");

  // Each end as the record tells it, over the figures of the whole run.
  struct Case {
    std::string record;  // "" for none
    bool whole;
    std::string error;   // what standard error starts with, "" for nothing
  };
  const std::string refusal = "talcsv: not the figures of a whole run: ";
  const Case cases[] = {
      {RecordOf("TALSEN", "1000"), true, ""},
      {RecordOf("TALSEN", "1004"), true,
       "talcsv: note: talsen printed its reports from the old VENTAS.QUE of 122226"},
      {RecordOf("TALSEN", "0   "), false, refusal + "talsen, started at 10:30:00 on 12-22-2026, has not ended"},
      {RecordOf("TALSEN", "1001"), false, refusal + "talsen ended through its error line, status 1"},
      {RecordOf("TALSEN", "1003"), false, refusal + "talsen could not write its sorted PLU index"},
      {RecordOf("TALSEN", "1005"), false, refusal + "talsen counted no sales"},
      {RecordOf("TALSEN", "1130"), false, refusal + "talsen was stopped by signal 2 (SIGINT, Ctrl-C)"},
      {"TALSEN", false, refusal + "the run record TALRUN.VTA is damaged"},
      {"", false, refusal + "the folder has no run record TALRUN.VTA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    ::unlink(m.dir.File(kRunRecordFile).c_str());
    if (!c.record.empty()) m.dir.Write(kRunRecordFile, c.record);
    for (const char* table : {"ventas", "consumo"}) {
      const std::string& whole = std::string(table) == "ventas" ? whole_sales : whole_consumption;
      TalcsvResult plain = Csv({table});
      EXPECT_EQ(plain.status, c.whole ? 0 : 1) << table;
      EXPECT_EQ(plain.out, c.whole ? whole : "") << table;
      EXPECT_EQ(plain.error.rfind(c.error, 0), 0u) << plain.error;
      EXPECT_EQ(plain.error.empty(), c.error.empty()) << plain.error;
      // --parcial changes nothing of whole figures, and marks the others.
      TalcsvResult marked = Csv({table, "--parcial"});
      EXPECT_EQ(marked.status, 0) << table;
      if (c.whole) {
        EXPECT_EQ(marked.out, whole);
      } else {
        size_t first_line = marked.out.find("\r\n") + 2;
        EXPECT_EQ(marked.out.rfind("\"PARCIAL\",", 0), 0u) << marked.out;
        EXPECT_EQ(marked.out.substr(first_line), whole);
        EXPECT_EQ(marked.error.rfind("talcsv: partial figures: ", 0), 0u) << marked.error;
      }
    }
  }
  // The group programs' table is judged the same way.
  m.dir.Write("ASC-B", AscBEntry("11111", "TACO"));
  m.dir.Write("PARAMT.QUE", std::string(128, '0') + DefaultGroupRecord2());
  ASSERT_EQ(RunGroups(kTalsen2), 0);
  const std::string whole_groups = Csv({"grupos"}).out;
  ASSERT_EQ(whole_groups.rfind("\"PLU\",", 0), 0u);
  m.dir.Write(kRunRecordFile, RecordOf("TALSEN2", "1001"));
  TalcsvResult groups = Csv({"grupos", "--amounts"});
  EXPECT_EQ(groups.status, 1);
  EXPECT_EQ(groups.error.rfind(refusal + "talsen2 ended through its error line", 0), 0u) << groups.error;
  EXPECT_EQ(ParseCsv(Csv({"grupos", "--parcial"}).out)[0][0], "PARCIAL");
  // A record that is not whole is refused before the work files are read:
  // a killed run's may not even have its layout.
  m.dir.Write(kRunRecordFile, RecordOf("TALSEN2", "0   "));
  TalcsvResult killed = Csv({"ventas"});
  EXPECT_EQ(killed.status, 1);
  EXPECT_EQ(killed.error.rfind(refusal + "talsen2, started at 10:30:00 on 12-22-2026, has not ended", 0), 0u)
      << killed.error;
  EXPECT_EQ(Csv({"ventas", "--parcial"}).status, 2);  // with --parcial the layout is looked at
}

// A run that starts while talcsv reads the work files changes them under
// it: the record read after the figures is not the one read before.
TEST_F(TalcsvTest, ARunThatStartsWhileTheFiguresAreReadIsSeen) {
  InstallRestaurant(m, "1000  ");
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  struct RunStartsAtCards : testing::FileSystemWrapper {
    RunStartsAtCards(FileSystem& base, const testing::TempDir& dir) : FileSystemWrapper(base), dir_(dir) {}
    FileError Open(const std::string& name, OpenMode mode, FileLock lock,
                   std::unique_ptr<FileHandle>* file) override {
      if (name == "TARJET.VTA") dir_.Write(kRunRecordFile, RecordOf("TALSEN", "0   "));
      return FileSystemWrapper::Open(name, mode, lock, file);
    }
    const testing::TempDir& dir_;
  } folder(m.real_files, m.dir);
  TalcsvResult r = Csv({"ventas"}, folder);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.error.rfind("talcsv: not the figures of a whole run: a run started while talcsv read the"
                          " figures: talsen, started at 10:30:00",
                          0),
            0u)
      << r.error;
}

// A work file that cannot be read ends talcsv through the error handler's
// fatal path, which finds no printer to hand lines to and no key to wait
// for: status 1, and the log's fault names the file and the reason.
TEST_F(TalcsvTest, AWorkFileThatCannotBeReadEndsWithStatusOneAndItsName) {
  InstallRestaurant(m, "0100  ");
  ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  ::unlink(m.dir.File("VTAINS.VTA").c_str());
  ::mkdir(m.dir.File("VTAINS.VTA").c_str(), 0700);
  m.log.faults.clear();
  // The one key of the fatal path, asked of the keyboard that has ended.
  struct CountedWaits : testing::KeyboardWrapper {
    using KeyboardWrapper::KeyboardWrapper;
    std::string Wait() override {
      ++waits;
      return KeyboardWrapper::Wait();
    }
    int waits = 0;
  } keyboard(none.keyboard);
  ReadOnlyFiles files(m.real_files);
  Env env{none.display, keyboard, none.printer, files, none.shell,
          m.clock,      m.sleeper, none.interrupts, m.log, none.runner};
  Session s(env);
  TalcsvResult r = RunTalcsv(s, {"consumo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.error, "talcsv: Error en los datos  75  Linea  0 . Llame a KALDER.\n");
  EXPECT_EQ(m.log.faults, std::vector<std::string>{
                              "error 75 (path/file access error) reading VTAINS.VTA: Is a directory"});
  EXPECT_EQ(keyboard.waits, 1);
}

TEST(TalcsvArguments, UsageErrorsHelpAndVersion) {
  FakeMachine m;
  struct Case {
    std::vector<std::string> args;
    std::string problem;  // what the first line says after "talcsv: "
  };
  const Case bad[] = {
      {{}, "which table? ventas, consumo, origen or grupos"},
      {{"VENTAS"}, "unknown table 'VENTAS'"},
      {{"ventas", "--amounts"}, "--amounts goes with grupos"},
      {{"grupos", "--selection", "01"}, "--selection goes with consumo"},
      {{"consumo", "--selection"}, "--selection needs a value"},
      {{"consumo", "--selection", "x1"}, "--selection takes a selection of two digits, 00 to 20"},
      {{"consumo", "--selection=123"}, "--selection takes a selection of two digits, 00 to 20"},
      {{"consumo", "--selection", "21"}, "--selection takes a selection of two digits, 00 to 20"},
      {{"--parcial"}, "which table? ventas, consumo, origen or grupos"},
      {{"ventas", "--partial"}, "unknown option --partial"},
      {{"ventas", "--parcial=si"}, "--parcial takes no value"},
      {{"ventas", "-x"}, "unknown option -x"},
      {{"ventas", "--\x1b[2J"}, "unknown option --?[2J"},
      {{"origen"}, "origen needs the code of an ingredient"},
      {{"origen", "101"}, "origen takes the code of an ingredient: seven digits, the first 1, 2 or 3"},
      {{"origen", "6010001"}, "origen takes the code of an ingredient: seven digits, the first 1, 2 or 3"},
      {{"ventas", "consumo"}, "a CSV holds one table: name one, or write a workbook with --xlsx"},
      {{"ventas", "ventas", "--xlsx", "-o", "a.xlsx"}, "ventas is named twice"},
      {{"ventas", "grupos", "--xlsx", "-o", "a.xlsx"},
       "grupos is the table of talsen2 to talsen6, the others talsen's: name it alone"},
      {{"ventas", "--xlsx"}, "--xlsx writes a file: name it with -o FILE"},
      {{"ventas", "--xlsx", "-o", "a.xlsx", "--separador", ";"},
       "--separador and --decimal shape the CSV, not the workbook"},
      {{"ventas", "--decimal", ","}, "--decimal , needs another separator: --separador ;"},
      {{"ventas", "--separador", "|"}, "--separador takes , ; or tab"},
      {{"ventas", "--decimal", "'"}, "--decimal takes . or ,"},
      {{"ventas", "-o"}, "-o needs a value"},
      {{"ventas", "--output="}, "--output needs a file name"},
  };
  for (const Case& c : bad) {
    TalcsvResult r = RunTalcsv(m.session, c.args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.error.substr(0, r.error.find('\n')), "talcsv: " + c.problem) << ::testing::PrintToString(c.args);
    EXPECT_NE(r.error.find("usage: talcsv"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // Options before or after the tables, values after "=", "--" ending the
  // options: each of these gets past its words to the folder, which holds
  // no run.
  const std::vector<std::vector<std::string>> good = {
      {"--parcial", "ventas"}, {"consumo", "--selection=05"}, {"--selection", "5", "consumo"},
      {"--", "ventas"}, {"grupos", "--amounts", "--separador=;", "--decimal=,"},
      {"origen", "1010002", "ventas", "--xlsx", "--output=dia.xlsx"}, {"-o", "x.csv", "ventas"},
      {"--separador", "tab", "--decimal", ",", "consumo"}};
  for (const auto& args : good) {
    TalcsvResult r = RunTalcsv(m.session, args);
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(args) << r.error;
    EXPECT_NE(r.error.find("is missing"), std::string::npos) << r.error;
  }
  // After "--" an option's word is a table's.
  EXPECT_EQ(RunTalcsv(m.session, {"--", "--parcial"}).error.rfind("talcsv: unknown table '--parcial'", 0), 0u);
  // --help and --version answer wherever they stand.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--version"}, {"ventas", "--version"}})
    EXPECT_EQ(RunTalcsv(m.session, args).out, std::string("talcsv ") + TARVO_VERSION + "\n");
  for (const char* help : {"--help", "-h"}) {
    TalcsvResult r = RunTalcsv(m.session, {"consumo", help});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Exit status:\n  0      the table was written\n"), std::string::npos);
  }
  EXPECT_TRUE(FolderEntries(m.dir.path()).size() == 2);  // "." and ".." only
}

TEST(CsvFormat, FiguresTextAndQuoting) {
  EXPECT_EQ(CsvFigure(2.5), "2.5");
  EXPECT_EQ(CsvFigure(33), "33");
  EXPECT_EQ(CsvFigure(32.999999523), "33");  // the noise of 4-byte recipe reals goes
  EXPECT_EQ(CsvFigure(0.0125), "0.0125");
  EXPECT_EQ(CsvFigure(-1.25), "-1.25");
  EXPECT_EQ(CsvFigure(-0.00001), "0");
  EXPECT_EQ(CsvFigure(1234567.5), "1234567.5");
  EXPECT_EQ(CsvFigure(-2e12), "-2000000000000");  // wider than the picture: printed whole
  EXPECT_EQ(CsvFigure(std::nan("")), "NaN");
  EXPECT_EQ(CsvFigure(-HUGE_VAL), "-Inf");
  // Every digit, where sums must come out to the last one; never an exponent.
  EXPECT_EQ(ExactFigure(static_cast<double>(0.15f) * 3), "0.45000001788139343");
  EXPECT_EQ(std::stod(ExactFigure(static_cast<double>(0.15f) * 3)), static_cast<double>(0.15f) * 3);
  EXPECT_EQ(ExactFigure(1e-7), "0.0000001");
  EXPECT_EQ(ExactFigure(-0.0), "0");
  EXPECT_EQ(SingleFigure(0.15f), "0.15");
  EXPECT_EQ(SingleFigure(3.3f), "3.3");
  EXPECT_EQ(CsvText(Cp437("AÑO ±") + "  " + std::string(3, '\0')), "AÑO ±");
  EXPECT_EQ(CsvText("    "), "");
  std::string out;
  AppendCsvRecord(out, {"a,b", "say \"hi\"", "two\nlines", "", "plain"});
  AppendCsvRecord(out, {"x"});
  EXPECT_EQ(out, "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",,plain\r\nx\r\n");
  EXPECT_EQ(ParseCsv(out), (std::vector<CsvRow>{{"a,b", "say \"hi\"", "two\nlines", "", "plain"}, {"x"}}));
}

TEST(CsvFormat, TextIsQuotedAndGuardedNumbersAreNot) {
  // What a spreadsheet would take for a formula gets an apostrophe; the
  // rest, and every number, stand as they are.
  for (const char* lead : {"=", "+", "-", "@", "\t", "\r"})
    EXPECT_EQ(GuardedText(std::string(lead) + "1+1"), "'" + std::string(lead) + "1+1") << lead;
  for (const char* plain : {"", "SALSA", " =1", "'=1", "1-1"}) EXPECT_EQ(GuardedText(plain), plain);
  CellRow row = {TableCell::Text("00101"), TableCell::Text("=HYPERLINK(\"x\")"), TableCell::Number(-1.25),
                 TableCell::Number(1.374), TableCell::Empty(), TableCell::Text(""),
                 TableCell::Number(-HUGE_VAL), TableCell::Number(1234.5, NumberShape::kAmount),
                 TableCell::Number(static_cast<double>(0.15f) * 3, NumberShape::kExact),
                 TableCell::Number(0.15f, NumberShape::kSingle), TableCell::Text("a;b")};
  struct Case {
    CsvStyle style;
    std::string csv;
  };
  const Case cases[] = {
      {{',', '.'}, "\"00101\",\"'=HYPERLINK(\"\"x\"\")\",-1.25,1.374,,,\"'-Inf\",1234.5,0.45000001788139343,0.15,\"a;b\"\r\n"},
      {{';', ','}, "\"00101\";\"'=HYPERLINK(\"\"x\"\")\";-1,25;1,374;;;\"'-Inf\";1234,5;0,45000001788139343;0,15;\"a;b\"\r\n"},
      {{'\t', ','}, "\"00101\"\t\"'=HYPERLINK(\"\"x\"\")\"\t-1,25\t1,374\t\t\t\"'-Inf\"\t1234,5\t0,45000001788139343\t0,15\t\"a;b\"\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCsvCells(out, row, c.style);
    EXPECT_EQ(out, c.csv);
  }
}

TEST(ReportTable, HeadingsAreDistinctAndUnusedColumnsGo) {
  std::vector<std::string> heading;
  for (const char* name : {"VISA", "TOTAL", "VISA", "VISA"}) AddHeading(heading, name);
  EXPECT_EQ(heading, (std::vector<std::string>{"VISA", "TOTAL", "VISA 2", "VISA 3"}));
  ReportTable t{"S", "T", {}, {"A", "B", "C"}, {{TableCell::Text("a"), TableCell::Empty(), TableCell::Number(1)}}};
  EXPECT_FALSE(ColumnIsEmpty(t, 0));
  EXPECT_TRUE(ColumnIsEmpty(t, 1));
  DropColumns(t, {1});
  EXPECT_EQ(t.heading, (std::vector<std::string>{"A", "C"}));
  ASSERT_EQ(t.rows[0].size(), 2u);
  EXPECT_EQ(t.rows[0][1].number, 1);
}

}  // namespace
}  // namespace suite
