// TALSEN as a whole: an installation in a folder, a run, and what reached
// the paper, the work files and the screen.
#include "audit/talsen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>

#include "common/cp437.h"
#include "common/error_codes.h"
#include "common/null_devices.h"
#include "common/record_fields.h"
#include "params/parameters.h"
#include "tests/support/fakes.h"
#include "fixtures/installation.h"
#include "tests/support/paper.h"

namespace suite {
namespace {

using testing::Cols;
using testing::ConceptSpec;
using testing::FakeMachine;
using testing::InventoryBuilder;
using testing::QueueBuilder;
using testing::ReadPaper;
using testing::SaleSpec;

std::string PluOf(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "1%04d", i);
  return buf;
}

std::string ConceptCode(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "601%04d", i);
  return buf;
}

// An inventory of `concepts` concepts, concept i having PLU 1000i.
InventoryBuilder Concepts(int concepts) {
  InventoryBuilder b;
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 1, static_cast<int16_t>(std::max(concepts, 1)), 1, 50});
  b.Company("LA FONDA DEL SOL");
  for (int i = 1; i <= concepts; ++i)
    b.Concept({ConceptCode(i), "CONCEPTO " + std::to_string(i), PluOf(i)});
  return b;
}

struct TalsenTest : ::testing::Test {
  FakeMachine m;
  void Install(const InventoryBuilder& inventory, const QueueBuilder& queue,
               const std::string& parameters = "1011  ") {
    inventory.Write(m.dir.path());
    m.dir.Write("VENTAS.QUE", queue.bytes());
    m.dir.Write("PARAME.QUE", parameters + std::string(122, '0'));
  }
  int Run() { return testing::RunForTest(m.session, RunTalsen); }
  std::vector<testing::Page> Paper() { return ReadPaper(m.printer.paper()); }
};

TEST_F(TalsenTest, ReportOfSalesPerCard) {
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale({PluOf(2), '2', "VISA"})
      .Sale({PluOf(1), '1', "AMEX"})
      .Sale({PluOf(2), '3', "AMEX", "00001.50"})
      .Sale({PluOf(2), '1', "    "})   // no card: OTROS
      .Sale({PluOf(3), '4', "VISA"});
  Install(Concepts(3), q);
  ASSERT_EQ(Run(), 0);

  EXPECT_EQ(m.shell.lines, (std::vector<std::string>{"\\KALALM2\\KALPRE", "COPY ORDER.QUE VENTAS.QUE"}));
  EXPECT_EQ(m.dir.Read("TARJET.VTA"), "VISAAMEX" + std::string(28, ' '));
  std::string sums = m.dir.Read("VTAPLU.VTA");
  ASSERT_EQ(sums.size(), 3u * 80);
  EXPECT_EQ(GetDouble(sums.substr(80, 80), 1), 2);     // concept 2, VISA
  EXPECT_EQ(GetDouble(sums.substr(80, 80), 9), 1.5);   // concept 2, AMEX
  EXPECT_EQ(GetDouble(sums.substr(80, 80), 73), 1);    // concept 2, OTROS

  auto pages = Paper();
  ASSERT_EQ(pages.size(), 1u);
  const testing::Page& p = pages[0];
  ASSERT_EQ(p.size(), 66u);
  EXPECT_EQ(p[0], " ");
  EXPECT_EQ(p[1], std::string(79, '\xCD') + " ");
  EXPECT_EQ(Cols(p[2], 2, 19), "FECHA: 22-Dic-2026");
  EXPECT_EQ(Cols(p[2], 71, 79), "HOJA:   1");
  EXPECT_EQ(Cols(p[3], 12, 36), "VENTA DE PLUS POR TARJETA");  // two left after Esc ! 41
  EXPECT_EQ(Cols(p[4], 31, 46), "LA FONDA DEL SOL");            // centred in 79, one left
  EXPECT_EQ(Cols(p[5], 2, 14), "SISTEMA TARVO");
  EXPECT_EQ(Cols(p[5], 63, 76), "HORA: 10:30:00");
  EXPECT_EQ(Cp437ToUtf8(Cols(p[7], 1, 36)), "│CONCEPT│ PLU │    DESCRIPCION     │");
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(Cp437ToUtf8(Cols(p[7], 9 * k + 36, 9 * k + 36)), "│") << k;
  EXPECT_EQ(Cols(p[7], 39, 42), "VISA");
  EXPECT_EQ(Cols(p[7], 48, 51), "AMEX");
  EXPECT_EQ(Cols(p[7], 57, 60), "    ");
  EXPECT_EQ(Cols(p[7], 119, 123), "OTROS");
  EXPECT_EQ(Cols(p[7], 129, 133), "TOTAL");
  EXPECT_EQ(Cp437ToUtf8(Cols(p[7], 136, 136)), "│");
  // Detail lines: concept 1, 2 and 3, in record order.
  EXPECT_EQ(Cols(p[9], 2, 8), "6010001");
  EXPECT_EQ(Cols(p[9], 10, 14), "10001");
  EXPECT_EQ(Cols(p[9], 16, 35), "CONCEPTO 1          ");
  EXPECT_EQ(Cols(p[9], 47, 51), "    1");   // AMEX, slot 2
  EXPECT_EQ(Cols(p[10], 38, 42), "    2");  // VISA, slot 1
  EXPECT_EQ(Cols(p[10], 47, 51), "    2");  // 1.5 rounds to 2
  EXPECT_EQ(Cols(p[10], 119, 123), "    1");  // OTROS
  EXPECT_EQ(Cols(p[10], 128, 133), "     5");  // 4.5 rounds half away from zero
  EXPECT_EQ(Cols(p[11], 38, 42), "    4");
  // Totals: the count, slot totals and the grand total.
  EXPECT_EQ(p[12], "");
  EXPECT_EQ(Cols(p[13], 1, 23), " TOTAL:    3 CONCEPTOS ");
  EXPECT_EQ(Cols(p[13], 37, 42), "     6");
  EXPECT_EQ(Cols(p[13], 46, 51), "     3");   // 1 + 1.5 = 2.5 rounds to 3
  EXPECT_EQ(Cols(p[13], 118, 123), "     1");
  EXPECT_EQ(Cols(p[13], 127, 133), "     10");  // 1 + 4.5 + 4 = 9.5
  for (size_t i = 14; i < 66; ++i) EXPECT_EQ(p[i], "") << i;

  // The run ended at the end box, with the closing text.
  EXPECT_EQ(m.session.console.Text(11, 33, 46), "FIN DE PROCESO");
  EXPECT_EQ(Cp437ToUtf8(m.session.console.Text(23, 1, 31)), " El proceso terminó, Gracias...");
  EXPECT_EQ(m.keyboard.waits(), 1);
}

QueueBuilder OneSaleEach(int concepts) {
  QueueBuilder q;
  q.DateRecord("122226");
  for (int i = 1; i <= concepts; ++i) q.Sale({PluOf(i), '1', "VISA"});
  return q;
}

// A scheduled run has no screen, nobody at the keys, no stop signal, no
// log and no use for pauses: with the null devices in their place TALSEN
// leaves the same paper, work files and final screen as with every device.
// The start program is asked of a command interpreter that refuses it,
// and the run goes on without it.
TEST_F(TalsenTest, WithNullDevicesWhereItHasNoneTheRunIsTheSame) {
  QueueBuilder q;
  q.DateRecord("122226").Sale({PluOf(1), '2', "VISA"}).Sale({PluOf(2), '1', "AMEX"});
  Install(Concepts(2), q, "1010  ");  // no queue copy
  ASSERT_EQ(Run(), 0);

  FakeMachine alone;
  Concepts(2).Write(alone.dir.path());
  alone.dir.Write("VENTAS.QUE", q.bytes());
  alone.dir.Write("PARAME.QUE", "1010  " + std::string(122, '0'));
  NullDevices none;
  struct AskedCommands : testing::ShellWrapper {
    using ShellWrapper::ShellWrapper;
    int Run(const std::string& command_line) override {
      lines.push_back(command_line);
      return ShellWrapper::Run(command_line);
    }
    std::vector<std::string> lines;
  } shell(none.shell);
  Env env{none.display, none.keyboard, alone.printer, alone.files, shell,
          alone.clock,  none.sleeper,  none.interrupts, none.log, none.runner};
  Session s(env);
  EXPECT_EQ(testing::RunForTest(s, RunTalsen), 0);
  EXPECT_EQ(shell.lines, m.shell.lines);
  EXPECT_FALSE(shell.lines.empty());
  EXPECT_EQ(alone.printer.paper(), m.printer.paper());
  for (const char* work_file : {"VTAPLU.VTA", "TARJET.VTA", "VTAINS.VTA"})
    EXPECT_EQ(alone.dir.Read(work_file), m.dir.Read(work_file)) << work_file;
  EXPECT_EQ(s.console.cells(), m.session.console.cells());
}

TEST_F(TalsenTest, PagesOf51LinesEachFilledTo66) {
  for (int listed : {51, 52, 103}) {
    m.printer = testing::RecordingPrinter();
    m.keyboard = testing::ScriptedKeyboard();
    Install(Concepts(listed), OneSaleEach(listed));
    ASSERT_EQ(Run(), 0);
    auto pages = Paper();
    size_t expected_pages = listed <= 51 ? 1 : listed <= 102 ? 2 : 3;
    ASSERT_EQ(pages.size(), expected_pages) << listed;
    // A full page is 9 header and 51 detail lines, then the form feed (after
    // page 1, the line end of the feed starts the next page); the last page
    // is filled to 66 lines.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
      EXPECT_EQ(pages[i].size(), i == 0 ? 60u : 61u) << listed << " page " << i;
    EXPECT_EQ(pages.back().size(), 66u) << listed;
    if (pages.size() > 1) {
      EXPECT_EQ(pages[1][0], "");  // the line end after the form feed
      EXPECT_EQ(Cols(pages[1][3], 71, 79), "HOJA:   2");
      EXPECT_EQ(Cols(pages[1][10], 2, 8), ConceptCode(52));
    }
    EXPECT_EQ(Cols(pages[0][9 + 50], 2, 8), ConceptCode(51));  // the 51st line ends page 1
  }
}

TEST_F(TalsenTest, CancelAtTheFirstConceptPrintsNothing) {
  m.keyboard.Type({"P", "C"});
  Install(Concepts(3), OneSaleEach(3).Sale({"55555", '1', "VISA"}));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m.printer.paper(), "");          // no diagnostic, no form feed, no report
  EXPECT_EQ(m.shell.lines.size(), 1u);       // the queue was not copied
  EXPECT_EQ(m.dir.Read("050PLC.VTA"), "");   // nothing was built
  EXPECT_NE(m.session.console.Text(11, 33, 46), "FIN DE PROCESO");
}

TEST_F(TalsenTest, NoConceptsNothingPrinted) {
  InventoryBuilder b = Concepts(0);
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 0, 20, 1, 50});  // D9 = 0
  Install(b, OneSaleEach(2));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m.printer.paper(), "");
  EXPECT_EQ(m.dir.Read("TARJET.VTA"), std::string(36, ' '));
  EXPECT_EQ(m.session.console.Text(11, 33, 46), "FIN DE PROCESO");
}

// Inventory names from KALDER.PRU may point anywhere: a missing inventory
// file reads as empty and nothing is created where the names point.
TEST_F(TalsenTest, MissingInventoryFilesAreNotCreated) {
  Install(Concepts(1), OneSaleEach(1));
  ::mkdir(m.dir.File("ELSE").c_str(), 0700);
  std::string names;
  for (const char* name : {"ELSE\\ING.ALM", "ELSE\\BAS.ALM", "ELSE\\CON.ALM", "ELSE\\AUX.ALM",
                           "ELSE\\CTL.ALM", "ELSE\\CMP.ALM"})
    names += std::string(name) + std::string(12 - std::string(name).size(), ' ');
  m.dir.Write("KALDER.PRU", names);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(::rmdir(m.dir.File("ELSE").c_str()), 0) << "files were created in ELSE";
  EXPECT_EQ(m.session.console.Text(11, 33, 46), "FIN DE PROCESO");
}

TEST_F(TalsenTest, ANegativeConceptCountStillCopiesAndScansTheQueue) {
  // A damaged control record: D9 x D10 below 0 walks no concept, so every
  // sale is listed as having no recipe.
  InventoryBuilder b = Concepts(2);
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 1, -2, 1, 50});
  Install(b, OneSaleEach(2), "1011  ");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(m.shell.lines, (std::vector<std::string>{"\\KALALM2\\KALPRE", "COPY ORDER.QUE VENTAS.QUE"}));
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 2u);  // the diagnostic lines, then the form feed
  ASSERT_EQ(pages[0].size(), 2u);
  EXPECT_NE(pages[0][0].find(PluOf(1) + "  ITEM        1  * PLU NO TIENE RECETA"), std::string::npos);
  EXPECT_NE(pages[0][1].find(PluOf(2)), std::string::npos);
}

TEST_F(TalsenTest, ConceptsPastTheEndOfAShortLccFileHaveNoPlu) {
  Install(Concepts(3), OneSaleEach(3));
  std::string lcc = m.dir.Read("ABLCC001.ALM");
  m.dir.Write("ABLCC001.ALM", lcc.substr(0, 941 + 300));  // record 1 and part of record 2
  ASSERT_EQ(Run(), 0);
  std::string index = m.dir.Read("050PLC.VTA");
  ASSERT_EQ(index.size(), 2u * 14);
  EXPECT_EQ(index.substr(0, 5), PluOf(1));
  EXPECT_EQ(index.substr(14, 5), PluOf(2));
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0][0].find(PluOf(3) + "  ITEM        1  * PLU NO TIENE RECETA"), std::string::npos);
}

TEST_F(TalsenTest, AnInvalidSystemDateShowsTheFirstOfJanuary1993) {
  m.clock.set_date("13-45-2026");
  Install(Concepts(1), OneSaleEach(1));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(m.session.console.Text(2, 3, 13), "01-Ene-1993");
  EXPECT_EQ(Cols(Paper()[0][2], 2, 19), "FECHA: 01-Ene-1993");
}

TEST_F(TalsenTest, AWrongQueueDateCountsNothingButTheRunGoesOn) {
  m.keyboard.TypeText("xy");
  QueueBuilder q;
  q.DateRecord("133126").Sale({PluOf(1), '1', "VISA"}).Sale({"55555", '1', "VISA"});
  Install(Concepts(1), q);
  ASSERT_EQ(Run(), kExitNoQueueDate);
  EXPECT_EQ(m.log.faults, (std::vector<std::string>{"La fecha de archivo VENTAS.QUE es incorrecta..."}));
  EXPECT_EQ(m.log.shown.front(), "La fecha de archivo VENTAS.QUE es incorrecta...");
  EXPECT_EQ(m.keyboard.waits(), 2);   // the date message, then the end box
  EXPECT_EQ(m.printer.paper(), "");   // empty sales: no report, no diagnostics
  EXPECT_EQ(GetDouble(m.dir.Read("VTAPLU.VTA"), 1), 0);
}

TEST_F(TalsenTest, DiagnosticsComeBeforeAFormFeedAndTheReport) {
  QueueBuilder q = OneSaleEach(1);
  q.Sale({"55555", '2', "VISA"}).Sale({"00001", '1', "AMEX"});
  Install(Concepts(1), q);
  ASSERT_EQ(Run(), 0);
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 2u);
  EXPECT_EQ(Cols(pages[0][0], 1, 40), ">>> REGISTRO:     4  PLU 55555  ITEM    ");
  EXPECT_EQ(pages[1][0], "");  // the line end after the form feed
  EXPECT_EQ(Cols(pages[1][8], 48, 51), "AMEX");  // the card without a recipe kept its slot
}

TEST_F(TalsenTest, WithTheSalesReportOffTheDiagnosticsStillEndInAFormFeed) {
  QueueBuilder q = OneSaleEach(1);
  q.Sale({"55555", '2', "VISA"});
  Install(Concepts(1), q, "0000  ");
  ASSERT_EQ(Run(), 0);
  const std::string& paper = m.printer.paper();
  ASSERT_GE(paper.size(), 3u);
  EXPECT_EQ(paper.substr(paper.size() - 3), "\f\r\n");
  EXPECT_EQ(Paper().size(), 2u);
}

TEST_F(TalsenTest, ReturnsLowerTheirSlotAndNegativeFiguresAreNeitherPrintedNorAdded) {
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale({PluOf(1), '4', "VISA"})
      .Sale({PluOf(1), '3', "AMEX"})
      .Sale({PluOf(1), '1', "AMEX", "-0001.00"})
      .Sale({PluOf(1), '1', "DINE", "-0001.00"})
      .Sale({PluOf(2), '1', "VISA", "-0002.00"});  // only returned: not listed
  Install(Concepts(2), q);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(GetDouble(m.dir.Read("VTAPLU.VTA"), 9), 2);  // AMEX: 3 sold, 1 returned
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 1u);
  const testing::Page& p = pages[0];
  ASSERT_EQ(p[9].size(), 133u);
  EXPECT_EQ(Cols(p[9], 38, 51), "    4        2");
  EXPECT_EQ(Cols(p[9], 52, 127), std::string(76, ' '));  // DINE's -1 stays blank
  EXPECT_EQ(Cols(p[9], 128, 133), "     6");
  EXPECT_EQ(p[10], "");
  EXPECT_EQ(p[11], " TOTAL:    1 CONCEPTOS " + std::string(13, ' ') + "     4   " + "     2" +
                       std::string(75, ' ') + "      6");
}

TEST_F(TalsenTest, TheIndexIsSortedOnUnsignedCharacters) {
  // A PLU starting with a byte above 127 sorts after every digit, as the
  // lookup compares: sorted on signed characters, the halving misses 11111.
  InventoryBuilder b;
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 1, 10, 1, 50});
  b.Concept({"6010001", "CEDILLA", "\x80" "2345"});
  b.Concept({"6010002", "TACO", "11111"});
  QueueBuilder q;
  q.DateRecord("122226").Sale({"11111", '1', "VISA"}).Sale({"\x80" "2345", '2', "VISA"});
  Install(b, q);
  ASSERT_EQ(Run(), 0);
  std::string index = m.dir.Read("050PLC.VTA");
  ASSERT_EQ(index.size(), 28u);
  EXPECT_EQ(index.substr(0, 5), "11111");
  std::string sums = m.dir.Read("VTAPLU.VTA");
  EXPECT_EQ(GetDouble(sums, 1), 2);
  EXPECT_EQ(GetDouble(sums.substr(80), 1), 1);
  EXPECT_EQ(Paper().size(), 1u);  // no diagnostic line
}

// On continuous paper every job ends at the end of a sheet: the line end
// of the form feed after the diagnostic lines is the first line of the
// report that follows, whichever report that is.
TEST_F(TalsenTest, EveryReportEndsOnASheetBoundaryAfterTheDiagnosticLines) {
  struct Case {
    const char* parameters;
    int reports;
  };
  for (bool diagnostics : {false, true}) {
    for (Case c : {Case{"1111  ", 2}, Case{"0111  ", 1}, Case{"1011  ", 1}}) {
      m.printer = testing::RecordingPrinter();
      m.keyboard = testing::ScriptedKeyboard();
      InventoryBuilder b;
      b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 1, 5, 1, 50});
      b.Ingredient({"1010001", "INGREDIENTE"});
      ConceptSpec concept{ConceptCode(1), "CONCEPTO", PluOf(1)};
      concept.sections[0] = {{"1010001", 2}};
      b.Concept(concept);
      QueueBuilder q = OneSaleEach(1);
      if (diagnostics) q.Sale({"55555", '1', "VISA"});
      Install(b, q, c.parameters);
      ASSERT_EQ(Run(), 0);
      std::string paper = m.printer.paper();
      size_t feed = paper.find('\f');
      ASSERT_EQ(feed != std::string::npos, diagnostics) << c.parameters;
      std::string after = diagnostics ? paper.substr(feed) : paper;
      EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 66 * c.reports)
          << c.parameters << (diagnostics ? " with diagnostics" : "");
    }
  }
}

TEST_F(TalsenTest, PluMatchingIsOfAllFiveCharactersAndASharedPluCountsForOneConcept) {
  InventoryBuilder b;
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 1, 10, 1, 50});
  b.Concept({"6010001", "CON CERO", "00123"});
  b.Concept({"6010002", "UNO", "22222"});
  b.Concept({"6010003", "DOS", "22222"});
  b.Concept({"6010004", "BORRADO", "33333", false});
  QueueBuilder q;
  q.DateRecord("122226").Sale({"123  ", '1', "VISA"}).Sale({"22222", '2', "VISA"})
      .Sale({"22222", '3', "VISA"}).Sale({"33333", '1', "VISA"});
  Install(b, q);
  ASSERT_EQ(Run(), 0);
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 2u);
  EXPECT_NE(pages[0][0].find("PLU 123    ITEM        1  * PLU NO TIENE RECETA"), std::string::npos);
  EXPECT_NE(pages[0][1].find("PLU 33333"), std::string::npos);  // a concept not in use is not indexed
  std::string sums = m.dir.Read("VTAPLU.VTA");
  EXPECT_EQ(GetDouble(sums.substr(80), 1) + GetDouble(sums.substr(160), 1), 5);
  EXPECT_TRUE(GetDouble(sums.substr(80), 1) == 0 || GetDouble(sums.substr(160), 1) == 0);
  // The index holds the three live concepts with a PLU, sorted by PLU.
  std::string index = m.dir.Read("050PLC.VTA");
  ASSERT_EQ(index.size(), 3u * 14);
  EXPECT_EQ(index.substr(0, 12), "001236010001");
  EXPECT_EQ(GetInt16(index, 13), 1);
  EXPECT_EQ(index.substr(14, 5), "22222");
}

TEST_F(TalsenTest, ACorruptedDimensionTableEndsInBoundedTimeAndSpace) {
  InventoryBuilder b = Concepts(2);
  b.Dimensions({1, 50, 1, 50, 1, 50, 1, 50, 32767, 32767, 1, 50});
  m.dir.Write("VTAPLU.VTA", std::string(80 * 5, 'x'));  // an earlier run's records stay
  Install(b, OneSaleEach(2));
  ASSERT_EQ(Run(), 0);
  std::string sums = m.dir.Read("VTAPLU.VTA");
  EXPECT_EQ(sums.size(), 80u * 5);
  EXPECT_EQ(GetDouble(sums, 1), 1);
  EXPECT_EQ(sums.substr(160), std::string(80 * 3, 'x'));
  EXPECT_EQ(Paper().size(), 1u);
}

TEST_F(TalsenTest, ASortThatCannotWriteTheIndexEndsTheProgram) {
  m.keyboard.TypeText("x");
  m.files.FailReplace("050PLC.VTA", kDiskFull);
  Install(Concepts(2), OneSaleEach(2));
  EXPECT_EQ(Run(), kExitSortFailed);
  EXPECT_EQ(m.log.faults, (std::vector<std::string>{"error 61 (disk full) writing the sorted 050PLC.VTA"}));
  EXPECT_EQ(m.printer.paper(), "");
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += m.session.console.Text(row);
  EXPECT_NE(screen.find("*** ERROR AL ORDENAR ARCHIVO INDICE PLU/CONCEPTO...VERFIFIQUE QUE HAYA "
                        "ESPACIO SUFICIENTE 61 "),
            std::string::npos);
}

// A stop signal while the queue is scanned, after its sales and before its
// end: the run ends with the signal's status, and VTAPLU.VTA holds every
// sale counted, as the run that went on to its end left it.
TEST_F(TalsenTest, AStopDuringTheScanLeavesEverySaleCountedInVtaplu) {
  const char* cards[] = {"VISA", "AMEX", "    "};
  QueueBuilder q;
  q.DateRecord("122226");
  for (int i = 0; i < 400; ++i)
    q.Sale({PluOf(1 + i % 7), static_cast<char>('1' + i % 9), cards[i % 3], i % 4 ? "        " : "00001.30"});
  q.FillTo(6000);  // read in several parts, the first holding every sale
  Install(Concepts(7), q);
  ASSERT_EQ(Run(), kExitNormal);
  std::string counted = m.dir.Read("VTAPLU.VTA");
  // The queue's date check and the scan's first part are read by the third
  // read from now at the latest: the stop comes within the scan.
  testing::StopAfterReads stop(m.files, "VENTAS.QUE", m.files.reads("VENTAS.QUE") + 3, SIGTERM);
  m.session.env.interrupts = stop;
  Install(Concepts(7), q);
  EXPECT_EQ(Run(), kExitSignalBase + SIGTERM);
  EXPECT_EQ(m.dir.Read("VTAPLU.VTA"), counted);
}

TEST_F(TalsenTest, AYearOfQueueRunsInSeconds) {
  const int kConcepts = 400;
  QueueBuilder q;
  q.DateRecord("122226");
  for (int i = 0; i < 365 * 1500; ++i)
    q.Sale({PluOf(1 + i % kConcepts), '1', i % 13 == 0 ? "AMEX" : "VISA"});
  Install(Concepts(kConcepts), q);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(), 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10.0);
  std::string sums = m.dir.Read("VTAPLU.VTA");
  double total = 0;
  for (int n = 0; n < kConcepts; ++n)
    for (int k = 0; k < 10; ++k) total += GetDouble(sums, static_cast<size_t>(n * 80 + 8 * k + 1));
  EXPECT_EQ(total, 365 * 1500);
}

}  // namespace
}  // namespace suite
