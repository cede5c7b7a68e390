// talhist over real runs: TALSEN and the group programs run on a station
// folder day after day, each run is saved, and the period reports are
// checked against the day reports the runs printed.
#include "history/talhist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "audit/talsen.h"
#include "common/cp437.h"
#include "common/null_devices.h"
#include "common/record_fields.h"
#include "common/run_record.h"
#include "fixtures/installation.h"
#include "history/chart_drawing.h"
#include "groups/group_run.h"
#include "params/parameters.h"
#include "tests/support/csv_reader.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::CsvRow;
using testing::FakeMachine;
using testing::InventoryBuilder;
using testing::QueueBuilder;
using testing::SaleSpec;

// A small restaurant: three concepts with recipes (one new on the menu
// from the second day), ingredients in three units.
void InstallRestaurant(FakeMachine& m, const std::string& parameters) {
  InventoryBuilder b;
  b.Dimensions({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10});
  b.Company("LA FONDA");
  b.Ingredient({"1010001", "TORTILLA DE MAIZ", true, 1, "10000000000000000000"});
  b.Ingredient({"1010002", "CARNE DE RES (KG)", true, 1000, "01000000000000000000"});
  b.Ingredient({"1010003", "QUESO (PIEZA)", true, 750, "11000000000000000000"});
  b.Concept({"6010001", "TACOS DE BISTEC", "11111", true, {{{{"1010001", 3}, {"1010002", 120}}, {}, {}}}});
  b.Concept({"6010002", Cp437("QUESADILLA ÑAM"), "11112", true,
             {{{{"1010001", 1}, {"1010003", 250}}, {}, {}}}});
  b.Concept({"6010003", "POZOLE", "11113", true, {{{{"1010002", 200}}, {}, {}}}});
  b.Write(m.dir.path());
  m.dir.Write("PARAME.QUE", parameters + std::string(122, '0'));
}

std::string AscBEntry(const std::string& code, const std::string& name) {
  std::string line = "1,\"P" + code + "\",\"N" + name + "\"";
  for (int i = 4; i <= 28; ++i) line += ",0";
  return line + "\r\n";
}

struct Day {
  std::string mmddyy;
  std::vector<SaleSpec> sales;
};

// Three days: the card codes change from day to day (and the third has more
// than nine), POZOLE first sells on the second day, returns leave a figure
// at or below 0.
std::vector<Day> Week() {
  return {
      {"120126",
       {{"11111", '3', "EFEC"}, {"11111", '1', "VISA"}, {"11112", '2', "VISA"},
        {"11112", '1', "EFEC", "-0002.00"}}},
      {"120226",
       {{"11111", '2', "VISA"}, {"11111", '1', "AMEX", "00001.50"}, {"11113", '4', "MC  "},
        {"11112", '1', "    "}, {"11112", '5', "AMEX"}}},
      {"120326",
       {{"11111", '1', "C1  "}, {"11111", '1', "C2  "}, {"11111", '1', "C3  "}, {"11111", '1', "C4  "},
        {"11111", '1', "C5  "}, {"11111", '1', "C6  "}, {"11111", '1', "C7  "}, {"11111", '1', "VISA"},
        {"11111", '1', "EFEC"}, {"11113", '2', "AMEX"}, {"11112", '3', "MC  "}}},
  };
}

std::string Iso(const std::string& mmddyy) {
  return "20" + mmddyy.substr(4, 2) + "-" + mmddyy.substr(0, 2) + "-" + mmddyy.substr(2, 2);
}

struct TalhistTest : ::testing::Test {
  FakeMachine m;
  NullDevices none;

  // talhist with the devices of its main: the station folder, a clock, a
  // log, and the null devices for the rest.
  TalhistResult Hist(const std::vector<std::string>& args) {
    Env env{none.display, none.keyboard, none.printer, m.real_files, none.shell, m.clock,
            m.sleeper,    none.interrupts, m.log, none.runner, m.settings};
    Session s(env);
    return RunTalhist(s, args);
  }
  TalhistResult Done(const std::vector<std::string>& args) {
    TalhistResult r = Hist(args);
    EXPECT_EQ(r.status, 0) << r.error;
    return r;
  }
  // One day's run of TALSEN (its paper in m.printer), the clock on that day.
  void RunTalsenOn(const Day& day) {
    m.printer = testing::RecordingPrinter();
    m.clock.set_date(day.mmddyy.substr(0, 2) + "-" + day.mmddyy.substr(2, 2) + "-20" + day.mmddyy.substr(4, 2));
    QueueBuilder q;
    q.DateRecord(day.mmddyy);
    for (const SaleSpec& sale : day.sales) q.Sale(sale);
    m.dir.Write("VENTAS.QUE", q.bytes());
    ASSERT_EQ(testing::RunForTest(m.session, RunTalsen), 0);
  }
  static const GroupVariant* current;
  void RunGroupsOn(const GroupVariant& v, const Day& day) {
    RunTalsenOn(day);  // the same queue; talsen's work files are then replaced
    m.printer = testing::RecordingPrinter();
    current = &v;
    ASSERT_EQ(testing::RunForTest(m.session, [](Session& s) { RunGroupProgram(s, *current); }), 0);
  }
};
const GroupVariant* TalhistTest::current = nullptr;

// The day's paper with its date line as the period's report of that one
// day prints it.
std::string AsPeriodOfOneDay(std::string paper, const std::string& fecha, const std::string& iso) {
  std::string date = iso.substr(8, 2) + "-Dic-" + iso.substr(0, 4);
  std::string day_line = "FECHA: " + fecha;
  std::string period_line = "PERIODO: " + date + " AL " + date;
  // The same line: "HOJA:" keeps its tab.
  size_t longer = period_line.size() - day_line.size();
  for (size_t at = paper.find(day_line); at != std::string::npos; at = paper.find(day_line, at))
    paper.replace(at, day_line.size() + longer, period_line);
  return paper;
}

TEST_F(TalhistTest, AOneDayReportIsTheDaysOwnPaperInBothFormsAndSelections) {
  for (const char* parameters : {"1100  ", "111002"}) {
    SCOPED_TRACE(parameters);
    InstallRestaurant(m, parameters);
    for (const Day& day : Week()) {
      RunTalsenOn(day);
      Done({"guardar"});
      std::string iso = Iso(day.mmddyy);
      std::string fecha = day.mmddyy.substr(2, 2) + "-Dic-20" + day.mmddyy.substr(4, 2);
      std::string printed = Done({"ventas", "--desde", iso, "--hasta", iso}).out +
                            Done({"consumo", "--desde", iso, "--hasta", iso}).out;
      EXPECT_EQ(printed, AsPeriodOfOneDay(m.printer.paper(), fecha, iso)) << day.mmddyy;
    }
  }
}

TEST_F(TalhistTest, AGroupReportOfOneDayIsTheDaysOwnPaper) {
  InstallRestaurant(m, "1100  ");
  m.dir.Write("ASC-B", AscBEntry("11111", "TACOS") + AscBEntry("11112", Cp437("QUESADILLA ÑAM")) +
                           AscBEntry("11113", "POZOLE"));
  Record r2 = DefaultGroupRecord2();
  PutText(r2, 1, 40, "LA FONDA");
  m.dir.Write("PARAMT.QUE", std::string(128, '0') + r2);
  const Day day = Week()[1];
  RunGroupsOn(kTalsen2, day);
  Done({"guardar"});
  std::string iso = Iso(day.mmddyy);
  EXPECT_EQ(Done({"grupos", "talsen2", "--desde", iso, "--hasta", iso}).out,
            AsPeriodOfOneDay(m.printer.paper(), "02-Dic-2026", iso));
}

// The figures of a CSV table by item and heading (the code of a column).
using Figures = std::map<std::pair<std::string, std::string>, double>;
Figures ByCode(const std::string& csv, size_t first_figure) {
  std::vector<CsvRow> rows = testing::ParseCsv(csv);
  Figures figures;
  for (size_t r = 1; r < rows.size(); ++r)
    for (size_t c = first_figure; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) figures[{rows[r][0], rows[0][c]}] += std::stod(rows[r][c]);
  return figures;
}

TEST_F(TalhistTest, APeriodIsTheSumOfItsDaysByCardCode) {
  InstallRestaurant(m, "1100  ");
  Figures days_sales, days_consumption;
  for (const Day& day : Week()) {
    RunTalsenOn(day);
    Done({"guardar"});
    std::string iso = Iso(day.mmddyy);
    for (auto& [key, v] : ByCode(Done({"ventas", "--csv", "--desde", iso, "--hasta", iso}).out, 3))
      if (key.second != "OTROS") days_sales[key] += v;
    for (auto& [key, v] : ByCode(Done({"consumo", "--csv", "--desde", iso, "--hasta", iso}).out, 3))
      if (key.second != "OTROS") days_consumption[key] += v;
  }
  std::string period_csv = Done({"ventas", "--csv"}).out;
  Figures period = ByCode(period_csv, 3);
  std::vector<CsvRow> rows = testing::ParseCsv(period_csv);
  // The first nine codes met, in the order met; the later ones are OTROS.
  EXPECT_EQ(rows[0], (CsvRow{"CONCEPTO", "PLU", "DESCRIPCION", "EFEC", "VISA", "AMEX", "MC", "C1",
                             "C2", "C3", "C4", "C5", "OTROS", "TOTAL"}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3][0], "6010003");  // first sold on the second day
  EXPECT_EQ(rows[2][2], "QUESADILLA ÑAM");
  // Every figure of a column with a code is the sum of that code's figures
  // of the days; the row totals and OTROS hold the rest.
  for (auto& [key, v] : period) {
    if (key.second == "OTROS" || key.second == "TOTAL") continue;
    EXPECT_DOUBLE_EQ(v, days_sales[key]) << key.first << " " << key.second;
  }
  for (auto& [key, v] : days_sales)
    if (period.count({key.first, key.second}) != 0 || key.second == "C6" || key.second == "C7") continue;
    else ADD_FAILURE() << "the period lost " << key.first << " " << key.second;
  // The return of the first day counts nowhere: EFEC of the quesadilla.
  EXPECT_EQ(period.count({"6010002", "EFEC"}), 0u);
  // OTROS: C6 and C7, codes after the period's nine; the card-less sale;
  // and MC on the third day, when it came after that day's nine.
  EXPECT_DOUBLE_EQ((period[{"6010001", "OTROS"}]), 2);
  EXPECT_DOUBLE_EQ((period[{"6010002", "OTROS"}]), 1 + 3);
  double grand = 0;
  for (const CsvRow& row : std::vector<CsvRow>(rows.begin() + 1, rows.end())) grand += std::stod(row.back());
  EXPECT_DOUBLE_EQ(grand, 3 + 1 + 2 + 2 + 1.5 + 4 + 1 + 5 + 9 + 2 + 3);
  for (auto& [key, v] : ByCode(Done({"consumo", "--csv"}).out, 3)) {
    if (key.second == "OTROS" || key.second == "TOTAL" || key.second == "UNIDAD") continue;
    EXPECT_NEAR(v, days_consumption[key], 1e-9) << key.first << " " << key.second;
  }
}

TEST_F(TalhistTest, SavingTwiceIsSavingOnceAndARerunReplacesTheDay) {
  InstallRestaurant(m, "1100  ");
  RunTalsenOn(Week()[0]);
  EXPECT_EQ(Done({"guardar"}).out.rfind("saved: talsen of 2026-12-01 for LA FONDA", 0), 0u);
  std::string once = Done({"ventas", "--csv"}).out;
  EXPECT_EQ(Done({"guardar"}).out.rfind("replaced: talsen of 2026-12-01", 0), 0u);
  EXPECT_EQ(Done({"ventas", "--csv"}).out, once);
  // A rerun of the same day after a correction: its figures alone.
  Day corrected = Week()[0];
  corrected.sales = {{"11113", '7', "EFEC"}};
  RunTalsenOn(corrected);
  Done({"guardar"});
  std::vector<CsvRow> rows = testing::ParseCsv(Done({"ventas", "--csv"}).out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "6010003");
  EXPECT_EQ(Done({"dias"}).out.size(), Done({"dias"}).out.find('\n') + 1);  // one day stored
}

// What a folder holds when guardar must refuse it, and what it says.
struct Refused {
  const char* what;
  void (*spoil)(FakeMachine& m);
  const char* says;
};

TEST_F(TalhistTest, AFolderWithoutAWholeRunIsRefusedWithItsReason) {
  const Refused cases[] = {
      {"no run record", [](FakeMachine& f) { ::unlink(f.dir.File("TALRUN.VTA").c_str()); },
       "TALRUN.VTA is missing"},
      {"a run still going or killed",
       [](FakeMachine& f) {
         RunRecord r;
         ParseRunRecord(f.dir.Read("TALRUN.VTA"), &r);
         r.ended = false;
         f.dir.Write("TALRUN.VTA", FormatRunRecord(r));
       },
       "not the figures of a whole run"},
      {"a run stopped by a signal",
       [](FakeMachine& f) {
         RunRecord r;
         ParseRunRecord(f.dir.Read("TALRUN.VTA"), &r);
         r.exit_status = 143;
         f.dir.Write("TALRUN.VTA", FormatRunRecord(r));
       },
       "signal 15"},
      {"work files of a group program under talsen's record",
       [](FakeMachine& f) { f.dir.Write("VTAPLU.VTA", std::string(189, ' ').replace(0, 5, "11111")); },
       "not the sales of talsen"},
      {"work files of another inventory",
       [](FakeMachine& f) { f.dir.Write("VTAPLU.VTA", std::string(80, '\0')); },
       "not of the same run"},
      {"no work files", [](FakeMachine& f) { ::unlink(f.dir.File("VTAPLU.VTA").c_str()); },
       "VTAPLU.VTA is missing"},
      {"a group run whose PLU list changed since",
       [](FakeMachine& f) {
         RunRecord r;
         ParseRunRecord(f.dir.Read("TALRUN.VTA"), &r);
         r.program = "TALSEN2";
         f.dir.Write("TALRUN.VTA", FormatRunRecord(r));
         f.dir.Write("ASC-B", AscBEntry("12345", "OTRO"));
       },
       "not of one run"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    InstallRestaurant(m, "1100  ");
    RunTalsenOn(Week()[0]);
    c.spoil(m);
    TalhistResult r = Hist({"guardar"});
    EXPECT_EQ(r.status, kTalhistRefused);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_EQ(r.out, "");
  }
  // Nothing was stored by any of them.
  TalhistResult days = Hist({"dias"});
  EXPECT_EQ(days.out, "") << days.out;
}

TEST_F(TalhistTest, HostileStoreNamesAndTextsAreStoredAndShownAsText) {
  InstallRestaurant(m, "1100  ");
  const std::vector<std::string> stores = {"Tienda 'Centro'; DROP TABLE runs; --", "店 \"Norte\", Юг",
                                           "a\tb\nc", "=HYPERLINK(\"http://x\")"};
  for (const std::string& store : stores) {
    RunTalsenOn(Week()[0]);
    Done({"guardar", "--tienda", store});
  }
  std::vector<CsvRow> days = testing::ParseCsv(Done({"dias", "--csv"}).out);
  ASSERT_EQ(days.size(), 5u);
  std::vector<std::string> listed;
  for (size_t i = 1; i < days.size(); ++i) listed.push_back(days[i][0]);
  std::sort(listed.begin(), listed.end());
  // A text that a spreadsheet would take for a formula comes after an
  // apostrophe, as a text typed in.
  std::vector<std::string> expected = {stores[0], stores[1], stores[2], "'" + stores[3]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  // As lines, a control character of a name cannot break the list.
  std::string text = Done({"dias"}).out;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  // One store's report is that store's alone; two stores' is twice one.
  std::vector<CsvRow> one = testing::ParseCsv(Done({"ventas", "--csv", "--tienda", stores[0]}).out);
  std::vector<CsvRow> two =
      testing::ParseCsv(Done({"ventas", "--csv", "--tienda", stores[0], "--tienda", stores[1]}).out);
  ASSERT_EQ(one.size(), two.size());
  EXPECT_EQ(std::stod(two[1].back()), 2 * std::stod(one[1].back()));  // the TOTAL column
  // The heading names the stores of a report of several.
  std::string printed = Done({"ventas", "--tienda", stores[0], "--tienda", stores[1]}).out;
  EXPECT_NE(printed.find("2 TIENDAS"), std::string::npos);
}

TEST_F(TalhistTest, UsageErrorsAndEmptyPeriods) {
  struct Usage {
    std::vector<std::string> args;
    const char* says;
  };
  const Usage cases[] = {
      {{}, "what to do?"},
      {{"borrar"}, "unknown command"},
      {{"ventas", "--desde", "2026-02-30"}, "AAAA-MM-DD"},
      {{"ventas", "--desde", "2026-12-02", "--hasta", "2026-12-01"}, "comes after"},
      {{"grupos"}, "grupos takes the program"},
      {{"grupos", "talsen7"}, "grupos takes the program"},
      {{"guardar", "--desde", "2026-12-01"}, "does not go with guardar"},
      {{"guardar", "--tienda", "a", "--tienda", "b"}, "one store"},
      {{"ventas", "--seleccion", "02"}, "does not go with ventas"},
      {{"consumo", "--seleccion", "21"}, "00 to 20"},
      {{"ventas", "--todas", "--tienda", "x"}, "not both"},
      {{"ventas", "--base"}, "takes a value"},
      {{"ventas", "--base", "postgresql://tarvo:s3cret@central/tarvo"}, "tarvo:***@central"},
      {{"dias", "--base", "postgres://central/tarvo?user=t&password=s3cret"}, "no password on the command line"},
      {{"grafica"}, "grafica of what?"},
      {{"grafica", "ventas"}, "-o FILE.png or -o FILE.pdf"},
      {{"grafica", "ventas", "-o", "chart.svg"}, "-o FILE.png or -o FILE.pdf"},
      {{"grafica", "consumo", "--programa", "talsen4", "-o", "c.png"}, "does not go with grafica consumo"},
      {{"grafica", "ventas", "--cuantos", "0", "-o", "c.png"}, "1 to 50"},
      {{"grafica", "tarjetas", "--csv", "-o", "c.png"}, "does not go with grafica"},
  };
  for (const Usage& c : cases) {
    TalhistResult r = Hist(c.args);
    EXPECT_EQ(r.status, kTalhistBadUsage) << c.says;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("usage: talhist"), std::string::npos);
    EXPECT_EQ(r.error.find("s3cret"), std::string::npos) << r.error;
  }
  EXPECT_EQ(Hist({"--version"}).out, std::string("talhist ") + TARVO_VERSION + "\n");
  EXPECT_NE(Hist({"--help"}).out.find("Exit status"), std::string::npos);
  // No history yet, then a period with no run.
  TalhistResult no_history = Hist({"ventas"});
  EXPECT_EQ(no_history.status, kTalhistUnreachable);
  EXPECT_NE(no_history.error.find("no history here"), std::string::npos) << no_history.error;
  InstallRestaurant(m, "1100  ");
  RunTalsenOn(Week()[0]);
  Done({"guardar"});
  TalhistResult empty = Hist({"ventas", "--desde", "2027-01-01"});
  EXPECT_EQ(empty.status, kTalhistRefused);
  EXPECT_NE(empty.error.find("no run of talsen from 2027-01-01"), std::string::npos) << empty.error;
}

TEST_F(TalhistTest, ChartsArePngOrPdfOfThePeriod) {
  InstallRestaurant(m, "1100  ");
  for (const Day& day : Week()) {
    RunTalsenOn(day);
    Done({"guardar"});
  }
  struct Chart {
    std::vector<std::string> args;
    const char* magic;
  };
  const Chart charts[] = {
      {{"grafica", "consumo", "1010002", "-o", "carne.png"}, "\x89PNG\r\n\x1a\n"},
      {{"grafica", "ventas", "6010003", "-o", "pozole.pdf"}, "%PDF-"},
      {{"grafica", "ventas", "--cuantos", "2", "-o", "mayores.PNG"}, "\x89PNG\r\n\x1a\n"},
      {{"grafica", "tarjetas", "--desde", "2026-12-02", "-o", "tarjetas.pdf"}, "%PDF-"},
  };
  for (const Chart& c : charts) {
    TalhistResult r = Done(c.args);
    EXPECT_EQ(r.output_file, c.args.back());
    EXPECT_EQ(r.out.compare(0, std::strlen(c.magic), c.magic), 0) << c.args.back();
  }
  // An item with no figure in the period, a period with no run.
  TalhistResult unsold = Hist({"grafica", "consumo", "9999999", "-o", "x.png"});
  EXPECT_EQ(unsold.status, kTalhistRefused);
  EXPECT_NE(unsold.error.find("9999999 has no figure in the period"), std::string::npos) << unsold.error;
  EXPECT_EQ(Hist({"grafica", "tarjetas", "--desde", "2027-01-01", "-o", "x.png"}).status, kTalhistRefused);
}

TEST(AxisSteps, RoundStepsFromZeroPastTheTop) {
  EXPECT_EQ(AxisSteps(12), (std::vector<double>{0, 2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(AxisSteps(95), (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  EXPECT_DOUBLE_EQ(AxisSteps(0.3).back(), 0.3);
  EXPECT_EQ(AxisSteps(3783.5).back(), 4000);
  EXPECT_EQ(AxisSteps(0).size(), 11u);  // nothing counted: an axis of 0 to 1
  EXPECT_DOUBLE_EQ(AxisSteps(0).back(), 1);
}

}  // namespace
}  // namespace suite
