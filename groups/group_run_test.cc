// TALSEN2 to TALSEN6 as a whole: a PLU list, a queue, a run, and what
// reached the paper, the work files and the screen.
#include "groups/group_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "common/cp437.h"
#include "dos/command_interpreter.h"
#include "dos/dos_path.h"
#include "common/record_fields.h"
#include "groups/plu_list.h"
#include "params/parameters.h"
#include "tests/support/fakes.h"
#include "fixtures/installation.h"
#include "tests/support/paper.h"

namespace suite {
namespace {

using testing::Cols;
using testing::FakeMachine;
using testing::QueueBuilder;
using testing::ReadPaper;
using testing::SaleSpec;

std::string Entry(const std::string& code, const std::string& name) {
  std::string line = "1,\"P" + code + "\",\"N" + name + "\"";
  for (int i = 4; i <= 28; ++i) line += ",0";
  return line + "\r\n";
}

std::string PluOf(int i) { return std::to_string(11110 + i); }  // 11111 .. 11199 accepted

SaleSpec AtTerminal(const std::string& plu, char q, const std::string& terminal,
                    const std::string& amount = "        ") {
  SaleSpec s{plu, q};
  s.terminal = terminal;
  s.amount = amount;
  return s;
}

// A queue with one sale that no test's report may show: the queue that a
// copy should have replaced, or the one it must not bring in.
std::string OtherQueue() {
  SaleSpec other{"11111", '7', "XXXX"};
  other.second_card = "XXXX";
  other.terminal = "99";
  other.location = 'Z';
  other.amount = "00777.00";
  return QueueBuilder().DateRecord("122226").Sale(other).bytes();
}

// The programs run their command lines through the real command
// interpreter: PLUPRU.BAT is a script that leaves the list in ASC-B (the
// fake runner does what the script would do), the queue copies are the
// built-in COPY, and the server's share lies below the network root in the
// working folder.
struct GroupRunTest : ::testing::Test {
  FakeMachine m;
  std::string share() const { return m.dir.File("net/CAJA1/C/POS"); }
  void Install(const std::string& asc_b, const QueueBuilder& q, const std::string& prefix = "     ",
               char copy = '0', const std::string& server = "CAJA1") {
    m.dir.Write("PLUS.TXT", asc_b);
    m.dir.Write("PLUPRU.BAT", "#!/bin/sh\ncp PLUS.TXT ASC-B\n");
    ::chmod(m.dir.File("PLUPRU.BAT").c_str(), 0755);
    ::unlink(m.dir.File("ASC-B").c_str());
    // With the copy flag the sales come from ORDER.QUE (TALSEN6: the
    // server's); without it from VENTAS.QUE.
    m.dir.Write(copy == '1' ? "ORDER.QUE" : "VENTAS.QUE", q.bytes());
    m.dir.Write(copy == '1' ? "VENTAS.QUE" : "ORDER.QUE", OtherQueue());
    for (const char* folder : {"net", "net/CAJA1", "net/CAJA1/C", "net/CAJA1/C/POS"})
      ::mkdir(m.dir.File(folder).c_str(), 0700);
    m.dir.Write("net/CAJA1/C/POS/ORDER.QUE", copy == '1' ? q.bytes() : OtherQueue());
    m.dir.Write("net/CAJA1/C/POS/POS-B", "pos-b");
    m.dir.Write("net/CAJA1/C/POS/POS-B.XXX", "pos-b.xxx");
    Record r2 = DefaultGroupRecord2();
    PutText(r2, 1, 40, "LA FONDA");
    PutText(r2, 41, 10, server);
    PutText(r2, 51, 5, prefix);
    Record r1 = DefaultGroupRecord1();
    r1[0] = copy;
    m.dir.Write("PARAMT.QUE", r1 + r2);
  }
  int Run(const GroupVariant& v) {
    m.printer = testing::RecordingPrinter();
    variant_ = &v;
    return testing::RunForTest(m.session, [](Session& s) { RunGroupProgram(s, *current_); });
  }
  std::vector<testing::Page> Paper() { return ReadPaper(m.printer.paper()); }
  void SetUp() override {
    current_ = nullptr;
    m.shell.forward = &m.dos;
    m.runner.on_run = [this](const testing::ProgramRun& run) {
      if (run.arguments.size() == 1 && BaseName(run.arguments[0]) == "PLUPRU.BAT")
        m.dir.Write("ASC-B", m.dir.Read("PLUS.TXT"));
    };
  }
  const GroupVariant* variant_ = nullptr;
  static const GroupVariant* current_;
};
const GroupVariant* GroupRunTest::current_ = nullptr;

#define RUN(v) (current_ = &(v), Run(v))

std::string ThreePlus() { return Entry("11111", "TACO") + Entry("12222", "TORTA") + Entry("22222", "AGUA"); }

TEST_F(GroupRunTest, Talsen2AndTalsen3GroupByTheirOwnCardFields) {
  QueueBuilder q;
  q.DateRecord("122226");
  SaleSpec a{"11111", '2', "VISA"};
  a.second_card = "BONO";
  SaleSpec b{"22222", '1', "AMEX"};
  b.second_card = "BONO";
  q.Sale(a).Sale(b);
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen2), 0);
  EXPECT_EQ(m.dir.Read("TARJET.VTA").substr(0, 8), "VISAAMEX");
  EXPECT_EQ(m.shell.lines, (std::vector<std::string>{"PLUPRU.BAT", "\\KALALM2\\KALPRE"}));
  auto p2 = Paper();
  ASSERT_EQ(p2.size(), 1u);
  EXPECT_EQ(Cols(p2[0][3], 12, 36), "VENTA DE PLUS POR TARJETA");
  EXPECT_EQ(Cols(p2[0][7], 39, 42), "VISA");
  EXPECT_EQ(Cols(p2[0][9], 2, 6), "11111");
  EXPECT_EQ(Cols(p2[0][9], 8, 31), "TACO" + std::string(20, ' '));
  EXPECT_EQ(Cols(p2[0][9], 38, 42), "    2");
  EXPECT_EQ(Cols(p2[0][10], 47, 51), "    1");
  EXPECT_EQ(Cols(p2[0][10], 128, 133), "     1");
  EXPECT_EQ(Cols(p2[0][12], 1, 18), " TOTAL:    2 PLUs ");
  EXPECT_EQ(m.session.console.Text(3, 3, 9), "TalSen2");

  ASSERT_EQ(RUN(kTalsen3), 0);
  EXPECT_EQ(m.dir.Read("TARJET.VTA").substr(0, 8), "BONO    ");
  auto p3 = Paper();
  EXPECT_EQ(Cols(p3[0][9], 38, 42), "    2");
  EXPECT_EQ(Cols(p3[0][10], 38, 42), "    1");  // both under BONO
}

TEST_F(GroupRunTest, Talsen4TerminalsInOrderAndElevenTerminals) {
  QueueBuilder q;
  q.DateRecord("122226");
  for (const char* t : {"03", "01", "03", "07"}) q.Sale(AtTerminal("11111", '1', t));
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen4), 0);
  EXPECT_EQ(m.dir.Read("TARJET.VTA"), "  03  01  07" + std::string(24, ' '));
  PluRecord taco = ParsePluRecord(m.dir.Read("VTAPLU.VTA").substr(0, kPluRecordLength));
  EXPECT_EQ(taco.quantities[0], 2);
  EXPECT_EQ(taco.quantities[1], 1);
  EXPECT_EQ(taco.quantities[2], 1);
  EXPECT_EQ(Cols(Paper()[0][3], 12, 37), "VENTA DE PLUS POR TERMINAL");

  QueueBuilder eleven;
  eleven.DateRecord("122226");
  for (int t = 1; t <= 11; ++t) eleven.Sale(AtTerminal("12222", '1', (t < 10 ? "0" : "") + std::to_string(t)));
  Install(ThreePlus(), eleven);
  ASSERT_EQ(RUN(kTalsen4), 0);
  PluRecord torta = ParsePluRecord(m.dir.Read("VTAPLU.VTA").substr(kPluRecordLength, kPluRecordLength));
  EXPECT_EQ(torta.quantities[8], 1);
  EXPECT_EQ(torta.quantities[9], 2);  // terminals 10 and 11 share OTROS
  EXPECT_EQ(Cols(Paper()[0][9], 119, 123), "    2");
}

TEST_F(GroupRunTest, Talsen5LocationAndABlankKeyTakesNoSlot) {
  QueueBuilder q;
  q.DateRecord("122226");
  SaleSpec blank{"11111", '1'};
  SaleSpec at_a{"11111", '3'};
  at_a.location = 'A';
  q.Sale(blank).Sale(at_a);
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen5), 0);
  EXPECT_EQ(m.dir.Read("TARJET.VTA").substr(0, 8), "   A    ");
  PluRecord taco = ParsePluRecord(m.dir.Read("VTAPLU.VTA").substr(0, kPluRecordLength));
  EXPECT_EQ(taco.quantities[0], 3);
  EXPECT_EQ(taco.quantities[9], 1);
  EXPECT_EQ(Cols(Paper()[0][3], 10, 39), "VENTA DE PLUS POR LOCALIZACION");  // tab 12
}

TEST_F(GroupRunTest, PluPrefixSelectsWhatIsPrinted) {
  QueueBuilder q;
  q.DateRecord("122226").Sale({"11111", '1', "VISA"}).Sale({"12222", '1', "VISA"}).Sale({"22222", '1', "VISA"});
  struct Case { const char* prefix; size_t lines; };
  for (Case c : {Case{"12   ", 1}, Case{"1    ", 2}, Case{"A1234", 3}, Case{"     ", 3}}) {
    Install(ThreePlus(), q, c.prefix);
    ASSERT_EQ(RUN(kTalsen2), 0);
    auto pages = Paper();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Cols(pages[0][10 + c.lines], 1, 18), " TOTAL:    " + std::to_string(c.lines) + " PLUs ") << c.prefix;
  }
}

TEST_F(GroupRunTest, PagesOf51PrintedPlus) {
  for (int count : {1, 51, 52}) {
    std::string asc;
    QueueBuilder q;
    q.DateRecord("122226");
    for (int i = 1; i <= count; ++i) {
      asc += Entry(PluOf(i), "PLU " + std::to_string(i));
      q.Sale({PluOf(i), '1', "VISA"});
    }
    Install(asc, q);
    ASSERT_EQ(RUN(kTalsen2), 0);
    auto pages = Paper();
    ASSERT_EQ(pages.size(), count > 51 ? 2u : 1u) << count;
    EXPECT_EQ(pages.back().size(), 66u) << count;
    if (count == 52) {
      EXPECT_EQ(pages[0].size(), 60u);
      EXPECT_EQ(Cols(pages[1][3], 71, 79), "HOJA:   2");
    }
  }
}

TEST_F(GroupRunTest, Talsen6ReceiptsPerPointOfSale) {
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale(AtTerminal("11111", '3', "05", "00045.50"))
      .Sale(AtTerminal("22222", '1', "02", "-0010.00"))  // a positive quantity, a negative amount
      .Sale(AtTerminal("12222", '0', "05", "00012.00"))   // an amount with no quantity
      .Sale(AtTerminal("12222", '1', "09", "00001.00"));
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen6), 0);
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 1u);
  const testing::Page& p = pages[0];
  // Three sections: heading 7 lines, one detail line, totals, 8 empty lines, the cut.
  ASSERT_EQ(p.size(), 3u * (7 + 1 + 1 + 8 + 1));
  EXPECT_EQ(p[0], " VENTA DE PLUs x POS");
  EXPECT_EQ(Cols(p[1], 10, 17), "LA FONDA");
  EXPECT_EQ(p[2], "12/22/26" + std::string(27, ' ') + "10:30");  // the time at 36-40
  EXPECT_EQ(p[3], std::string(40, '-'));
  EXPECT_EQ(p[4], " Plu     Nombre          Cant    Importe");
  // "!" and the mode byte 114 both count: the tab to 11 leaves one blank.
  EXPECT_EQ(p[6], "POS 05 ");
  EXPECT_EQ(p[7], "11111 TACO                  3      45.50");
  EXPECT_EQ(p[8], "      TOTALES    1 Plus     3      45.50");  // 3 ends in 29, 45.50 in 40
  for (int i = 9; i < 17; ++i) EXPECT_EQ(p[static_cast<size_t>(i)], "");
  EXPECT_EQ(p[17], "\x1bi ");  // the cut: Esc "i" and a blank
  EXPECT_EQ(p[18 + 7], "22222 AGUA                  1     -10.00");
  EXPECT_EQ(p[18 + 6], "POS 02 ");
  EXPECT_EQ(p[36 + 6], "POS 09 ");
  std::vector<int> modes = testing::PrintModes(m.printer.paper());
  ASSERT_EQ(modes.size(), 12u);  // 114 and 14 around the title and the label, per section
  EXPECT_EQ(std::vector<int>(modes.begin(), modes.begin() + 4), (std::vector<int>{114, 14, 114, 14}));
  EXPECT_EQ(m.keyboard.waits(), 0);  // no final key
  EXPECT_EQ(m.session.console.Text(11, 33, 46), "FIN DE PROCESO");
}

TEST_F(GroupRunTest, Talsen6ColumnTenIsLabelledPosAlone) {
  QueueBuilder q;
  q.DateRecord("122226");
  for (int t = 1; t <= 10; ++t) q.Sale(AtTerminal("11111", '1', (t < 10 ? "0" : "") + std::to_string(t)));
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen6), 0);
  auto p = Paper()[0];
  ASSERT_EQ(p.size(), 10u * 18);
  EXPECT_EQ(p[9 * 18 + 6], "POS    ");  // "POS " and nothing more, then the tab
}

TEST_F(GroupRunTest, Talsen6ServerCopies) {
  QueueBuilder q;
  q.DateRecord("122226").Sale(AtTerminal("12222", '4', "05", "00008.00"));
  Install(ThreePlus(), q, "     ", '1', "CAJA1");
  ASSERT_EQ(RUN(kTalsen6), 0);
  EXPECT_EQ(m.shell.lines, (std::vector<std::string>{
                               "PLUPRU.BAT", "\\KALALM2\\KALPRE",
                               "COPY \\\\CAJA1\\C\\POS\\ORDER.QUE VENTAS.QUE",
                               "COPY \\\\CAJA1\\C\\POS\\POS-B", "COPY \\\\CAJA1\\C\\POS\\POS-B.XXX"}));
  EXPECT_EQ(m.dir.Read("VENTAS.QUE"), q.bytes());
  EXPECT_EQ(m.dir.Read("POS-B") + m.dir.Read("POS-B.XXX"), "pos-bpos-b.xxx");
  auto receipt = Paper();
  ASSERT_EQ(receipt.size(), 1u);
  EXPECT_EQ(receipt[0][7], "12222 TORTA                 4       8.00");
  Install(ThreePlus(), QueueBuilder().DateRecord("122226"), "     ", '0');
  m.shell.lines.clear();
  ASSERT_EQ(RUN(kTalsen6), 0);
  EXPECT_EQ(m.shell.lines.size(), 2u);  // copy flag "0": no copy at all
}

// What a copy's source reaches is the server that was checked, or no file.
TEST(ServerCopyCommands, TheCheckedNameIsTheNameUsed) {
  for (std::string server : {"Servidor", "Servidor\\.", "\\\\", "a\\..", "..\\x", "A B", "a/b",
                             "x\"\\y", "", "."}) {
    for (const std::string& command : ServerCopyCommands(server)) {
      std::vector<std::string> words = SplitCommandLine(command);
      ASSERT_GE(words.size(), 2u) << command;
      std::optional<std::string> path = DosToLinuxPath(words[1], DriveRoots{});
      if (IsSafeServerName(server)) {
        ASSERT_TRUE(path.has_value()) << command;
        EXPECT_EQ(path->rfind("/net/" + server + "/C/POS/", 0), 0u) << command;
      } else {
        EXPECT_FALSE(path.has_value()) << server << " reaches " << *path;
      }
    }
  }
}

TEST_F(GroupRunTest, Talsen2To5TakeOrderQueWhenTheirFlagIsOne) {
  SaleSpec sale{"22222", '2', "VISA"};
  sale.second_card = "VISA";
  sale.terminal = "03";
  sale.location = 'A';
  QueueBuilder q;
  q.DateRecord("122226").Sale(sale);
  for (const GroupVariant* v : {&kTalsen2, &kTalsen3, &kTalsen4, &kTalsen5}) {
    Install(ThreePlus(), q, "     ", '1');
    m.shell.lines.clear();
    ASSERT_EQ(RUN(*v), 0) << v->program_title;
    EXPECT_EQ(m.shell.lines.back(), "COPY ORDER.QUE VENTAS.QUE") << v->program_title;
    EXPECT_EQ(m.dir.Read("VENTAS.QUE"), q.bytes()) << v->program_title;
    auto pages = Paper();
    ASSERT_EQ(pages.size(), 1u) << v->program_title;
    EXPECT_EQ(Cols(pages[0][9], 2, 6) + Cols(pages[0][9], 38, 42), "22222    2") << v->program_title;
    EXPECT_EQ(Cols(pages[0][11], 1, 18), " TOTAL:    1 PLUs ") << v->program_title;
  }
}

TEST_F(GroupRunTest, ReturnsLowerTheirColumnAndNegativeFiguresAreNeitherPrintedNorAdded) {
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale(AtTerminal("11111", '4', "01"))
      .Sale(AtTerminal("11111", '3', "02"))
      .Sale({"11111", '1', "    ", "-0001.00"});  // a return at the blank terminal: OTROS
  SaleSpec return_at_02{"11111", '1', "    ", "-0001.00"};
  return_at_02.terminal = "02";
  SaleSpec return_at_03 = return_at_02;
  return_at_03.terminal = "03";
  SaleSpec only_returned{"22222", '1', "    ", "-0002.00"};
  only_returned.terminal = "03";
  q.Sale(return_at_02).Sale(return_at_03).Sale(only_returned);
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen4), 0);
  PluRecord taco = ParsePluRecord(m.dir.Read("VTAPLU.VTA").substr(0, kPluRecordLength));
  EXPECT_EQ(taco.quantities[1], 2);   // 3 sold, 1 returned
  EXPECT_EQ(taco.quantities[2], -1);
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 1u);
  const testing::Page& p = pages[0];
  // One line: 4, 2, and nothing for the returns of terminal 03 and OTROS.
  ASSERT_EQ(p[9].size(), 133u);
  EXPECT_EQ(Cols(p[9], 38, 51), "    4        2");
  EXPECT_EQ(Cols(p[9], 52, 127), std::string(76, ' '));
  EXPECT_EQ(Cols(p[9], 128, 133), "     6");
  EXPECT_EQ(p[10], "");
  EXPECT_EQ(p[11], " TOTAL:    1 PLUs " + std::string(18, ' ') + "     4   " + "     2" + std::string(75, ' ') +
                       "      6");
}

TEST_F(GroupRunTest, AGroupWhoseFirstSaleIsNotListedTakesItsSlot) {
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale(AtTerminal("55555", '1', "03"))
      .Sale(AtTerminal("11111", '1', "01"))
      .Sale(AtTerminal("11111", '2', "03"));
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen4), 0);
  EXPECT_EQ(m.dir.Read("TARJET.VTA"), "  03  01" + std::string(28, ' '));
  auto p = Paper()[0];
  EXPECT_EQ(Cols(p[7], 39, 42) + Cols(p[7], 48, 51), "  03  01");
  EXPECT_EQ(Cols(p[9], 38, 51), "    2        1");
}

TEST_F(GroupRunTest, ReceiptTotalsAreTheSumsOfThePrintedLines) {
  QueueBuilder q;
  q.DateRecord("122226")
      .Sale(AtTerminal("11111", '3', "05", "00045.50"))
      .Sale(AtTerminal("11111", '0', "05", "00005.00"))   // an amount without a quantity
      .Sale(AtTerminal("12222", '2', "05", "00010.00"))
      .Sale(AtTerminal("22222", '1', "05", "00099.00"));  // outside the prefix
  SaleSpec returned = AtTerminal("12222", '1', "06", "-0020.00");
  returned.decimal = "-0001.00";
  q.Sale(returned);  // terminal 06 only returned: no receipt
  Install(ThreePlus(), q, "1    ");
  ASSERT_EQ(RUN(kTalsen6), 0);
  auto pages = Paper();
  ASSERT_EQ(pages.size(), 1u);
  const testing::Page& p = pages[0];
  ASSERT_EQ(p.size(), 7u + 2 + 1 + 8 + 1);
  EXPECT_EQ(p[6], "POS 05 ");
  EXPECT_EQ(p[7], "11111 TACO                  3      50.50");
  EXPECT_EQ(p[8], "12222 TORTA                 2      10.00");
  EXPECT_EQ(p[9], "      TOTALES    2 Plus     5      60.50");
}

// A stop signal while the queue is scanned, after its sales and before its
// end: the run ends with the signal's status, and VTAPLU.VTA holds every
// sale counted, as the run that went on to its end left it.
TEST_F(GroupRunTest, AStopDuringTheScanLeavesEverySaleCountedInVtaplu) {
  QueueBuilder q;
  q.DateRecord("122226");
  for (int i = 0; i < 400; ++i)
    q.Sale(AtTerminal(i % 3 ? "11111" : "12222", static_cast<char>('1' + i % 9), i % 5 ? "05" : "07",
                      i % 2 ? "00001.25" : "00010.10"));
  q.FillTo(6000);  // read in several parts, the first holding every sale
  for (const GroupVariant* v : {&kTalsen2, &kTalsen6}) {
    Install(ThreePlus(), q);
    ASSERT_EQ(RUN(*v), kExitNormal);
    std::string counted = m.dir.Read("VTAPLU.VTA");
    // The queue's date check and the scan's first part are read by the
    // third read from now at the latest: the stop comes within the scan.
    testing::StopAfterReads stop(m.files, "VENTAS.QUE", m.files.reads("VENTAS.QUE") + 3, SIGTERM);
    m.session.env.interrupts = stop;
    Install(ThreePlus(), q);
    EXPECT_EQ(RUN(*v), kExitSignalBase + SIGTERM);
    m.session.env.interrupts = m.interrupts;
    EXPECT_EQ(m.dir.Read("VTAPLU.VTA"), counted) << v->program_title;
  }
}

TEST(ServerCopyCommands, UnsafeNamesAreQuotedWhole) {
  EXPECT_EQ(ServerCopyCommands(std::string(10, ' '))[0],
            "COPY \"\\\\          \\C\\POS\\ORDER.QUE\" VENTAS.QUE");
  EXPECT_EQ(ServerCopyCommands("A\"B")[1], "COPY \"\\\\A B\\C\\POS\\POS-B\"");
}

TEST_F(GroupRunTest, AMissingOrShortParameterFileGivesABlankCompany) {
  QueueBuilder q;
  q.DateRecord("122226").Sale(AtTerminal("11111", '1', "05", "00001.00"));
  for (bool missing : {true, false}) {
    Install(ThreePlus(), q);
    if (missing) {
      ::unlink(m.dir.File("PARAMT.QUE").c_str());
    } else {
      m.dir.Write("PARAMT.QUE", DefaultGroupRecord1());  // record 1 alone
    }
    // Record 1 alone asks for the queue copy, which finds no queue: the
    // reports come from the old VENTAS.QUE.
    const int status = missing ? kExitNormal : kExitStaleQueue;
    ASSERT_EQ(RUN(kTalsen6), status);
    auto receipt = Paper();
    ASSERT_FALSE(receipt.empty());
    EXPECT_EQ(receipt[0][1], std::string(50, ' ')) << missing;  // tab 11, 40 blanks, one blank
    EXPECT_EQ(m.printer.paper().find('\0'), std::string::npos) << missing;
    ASSERT_EQ(RUN(kTalsen2), status);
    auto report = Paper();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0][4], std::string(58, ' ')) << missing;  // tab 20 after a mode, 40 blanks
  }
}

TEST_F(GroupRunTest, AWrongQueueDateStillEndsAtTheFinalKey) {
  m.keyboard.TypeText("xy");
  QueueBuilder q;
  q.DateRecord("133126").Sale({"11111", '1', "VISA"});
  Install(ThreePlus(), q);
  ASSERT_EQ(RUN(kTalsen2), kExitNoQueueDate);
  EXPECT_EQ(m.printer.paper(), "");
  EXPECT_EQ(m.keyboard.waits(), 2);
  EXPECT_EQ(m.session.console.Text(11, 33, 46), "FIN DE PROCESO");
}

}  // namespace
}  // namespace suite
