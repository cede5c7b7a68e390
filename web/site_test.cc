// The site on a station folder where talsen ran on the sample restaurant:
// what each path answers, the day page's figures against the CSV talcsv
// gives and the paper the run printed, partial and unfinished runs, and the
// paths and queries that must be refused.
#include "web/site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "audit/talsen.h"
#include "common/null_devices.h"
#include "common/run_record.h"
#include "export/read_only_files.h"
#include "export/work_exports.h"
#include "fixtures/sample.h"
#include "history/history_base.h"
#include "history/history_save.h"
#include "history/run_figures.h"
#include "history/run_identity.h"
#include "os/posix_file_system.h"
#include "tests/support/fakes.h"
#include "web/csv_table.h"
#include "web/day_paper.h"
#include "web/html.h"
#include "viewer/line_printer.h"

namespace talweb {
namespace {

using suite::testing::FakeMachine;

// Both reports in whole and loose units; the queue copy is done here, as
// the shell of the fakes runs no COPY.
const std::string kParameters = "1110  " + std::string(122, '0');

// Shared state of the tests: they change the folder through m.dir, while the site reads the same
// folder through files. The order of the members matters. files is built from m.real_files, so it
// follows m, and site comes last so that it is destroyed before the devices it refers to.
struct SiteTest : ::testing::Test {
  FakeMachine m;
  suite::ReadOnlyFiles files{m.real_files};
  suite::NoSleeper no_waits;

  // talsen on the sample at `time`, its paper added to LPT1 as the
  // printer file gathers it.
  void RunTalsenAt(const std::string& time) {
    // The time goes in before the run because the record and the paper carry it; tests with two
    // runs tell them apart by it.
    m.clock.set_time(time);
    // A new printer makes paper() hold this run alone; with the old one, a second call would add
    // the first run's pages to LPT1 again.
    m.printer = suite::testing::RecordingPrinter();
    // A failed ASSERT leaves only this helper, not the test that called it, and LPT1 then stays as
    // it was.
    ASSERT_EQ(suite::testing::RunForTest(m.session, suite::RunTalsen), 0);
    std::string before = m.dir.Exists("LPT1") ? m.dir.Read("LPT1") : "";
    m.dir.Write("LPT1", before + m.printer.paper());
  }
  void SetUp() override {
    suite::testing::WriteSample(m.dir.path());
    m.dir.Write("PARAME.QUE", kParameters);
    // VENTAS.QUE is copied from ORDER.QUE, which has to be in the folder by now, so WriteSample
    // goes first.
    m.dir.Write("VENTAS.QUE", m.dir.Read("ORDER.QUE"));
  }
  // One site for the whole test, as a server keeps it: what it kept of the
  // day must follow the folder.
  std::unique_ptr<Site> site;
  // Calls Answer directly, with no server or connection between. The first call builds the site
  // and later ones reuse it, so a test that rewrites a file between two calls also checks that the
  // site notices the change.
  WebReply Get(const std::string& path, Fields query = {}, const std::string& method = "GET") {
    if (!site) site = std::make_unique<Site>(SiteDevices{files, no_waits, m.settings});
    WebRequest r;
    r.method = method;
    r.path = path;
    r.query = std::move(query);
    return site->Answer(r);
  }
  // Gives the expected CSV without going through the site: the export runs in a session of its
  // own, where only the files and the settings are real and every other device is a null one.
  std::string Csv(std::string (*export_table)(suite::Session&)) {
    suite::NullDevices none;
    suite::Env env{none.display, none.keyboard, none.printer, files, none.shell,
                   none.clock, none.sleeper, none.interrupts, none.log, none.runner, m.settings};
    suite::Session s(env);
    return export_table(s);
  }
};

// The cells of the rows of the table with the given id, as the page shows them.
std::vector<std::vector<std::string>> TableCells(const std::string& html, const std::string& id) {
  // An empty id starts the search at the top of html, so the caller passes text cut to begin near
  // the wanted table. An id the page lacks is not read as an empty table: start becomes npos and
  // substr throws std::out_of_range.
  size_t at = id.empty() ? 0 : html.find("id=\"cifras-" + id + "\"");
  size_t start = html.find("<tbody>", at), end = html.find("</tbody>", at);
  std::string body = html.substr(start, end - start);
  std::vector<std::vector<std::string>> rows;
  // The lazy .*? ends each match at the nearest closing tag; a greedy one would join all the rows
  // into one. The dot does not match a line break, so a row has to be written on a single line to
  // be found.
  static const std::regex kRow("<tr>(.*?)</tr>"), kCell("<td[^>]*>(.*?)</td>");
  for (std::sregex_iterator r(body.begin(), body.end(), kRow), e; r != e; ++r) {
    // The row is copied into a named string because the inner iterator keeps pointing into it; a
    // temporary would be gone before the cells are read.
    std::string row = (*r)[1];
    rows.emplace_back();
    // A cell keeps its inner markup and its escapes, so callers either escape what they expect or
    // strip the tags first.
    for (std::sregex_iterator c(row.begin(), row.end(), kCell); c != e; ++c) rows.back().push_back((*c)[1]);
  }
  return rows;
}

TEST_F(SiteTest, DayShowsTheRunItsFiguresAndItsPaper) {
  RunTalsenAt("23:30:00");
  WebReply day = Get("/");
  ASSERT_EQ(day.status, 200);
  EXPECT_NE(day.Body().find("TALSEN empezó a las 23:30:00 del 22-12-2026 y terminó normalmente (estado 0)"),
            std::string::npos);
  EXPECT_EQ(day.Body().find("PARCIAL"), std::string::npos);
  // The sortable tables hold talcsv's rows, cell by cell (escaped as HTML).
  for (auto [id, table] : {std::pair{"ventas", suite::ExportSales}}) {
    // The expected rows come from the export function itself, and row r of the page is held
    // against row r of the CSV, so a change of order fails as well as a change of value.
    CsvTable csv = ReadCsvTable(Csv(table));
    std::vector<std::vector<std::string>> shown = TableCells(day.Body(), id);
    // The sizes are asserted first because the loop indexes both tables with the same r.
    ASSERT_EQ(shown.size(), csv.rows.size());
    for (size_t r = 0; r < shown.size(); ++r) {
      std::vector<std::string> escaped;
      for (const std::string& cell : csv.rows[r]) escaped.push_back(Escape(cell));
      EXPECT_EQ(shown[r], escaped) << "row " << r;
    }
  }
  EXPECT_NE(day.Body().find("id=\"cifras-consumo\""), std::string::npos);
  // The paper: the report's pages as text, box characters and all.
  EXPECT_NE(day.Body().find("VENTA DE PLUS POR TARJETA"), std::string::npos);
  EXPECT_NE(day.Body().find("CONSUMO DE INSUMOS POR TARJETA"), std::string::npos);
  EXPECT_NE(day.Body().find("╒═══"), std::string::npos);

  WebReply csv = Get("/descargas/ventas.csv");
  EXPECT_EQ(csv.status, 200);
  // The download has to equal the export byte for byte, which also means that a run that ended
  // whole gets no mark in front.
  EXPECT_EQ(csv.Body(), Csv(suite::ExportSales));
  WebReply pdf = Get("/descargas/dia.pdf");
  EXPECT_EQ(pdf.status, 200);
  EXPECT_EQ(pdf.Body().substr(0, 5), "%PDF-");
  WebReply png = Get("/hoja/1.png");
  EXPECT_EQ(png.status, 200);
  // A PNG file opens with the byte 0x89 and then the letters PNG, hence the comparison from
  // position 1.
  EXPECT_EQ(png.Body().substr(1, 3), "PNG");
  // A well-formed number past the last page is a page that does not exist, not a bad request.
  EXPECT_EQ(Get("/hoja/99.png").status, 404);
}

TEST_F(SiteTest, PaperIsTheLastRunsOnly) {
  RunTalsenAt("08:00:00");
  // The pages are counted now, since the next run adds its own to the same LPT1.
  size_t first_run = talview::ReadLinePrinter(m.dir.Read("LPT1"), {}).pages.size();
  RunTalsenAt("23:30:00");
  talview::Printout all = talview::ReadLinePrinter(m.dir.Read("LPT1"), {});
  // TALRUN.VTA describes the second run by now, and PagesOfRun uses that record to pick its pages
  // out of the whole printout.
  suite::RunRecord run;
  ASSERT_TRUE(suite::ParseRunRecord(m.dir.Read("TALRUN.VTA"), &run));
  talview::Printout last = PagesOfRun(all, run);
  // If the first run printed 3 pages and LPT1 now holds 7, the last run must get exactly 4: none
  // lost and none borrowed.
  ASSERT_EQ(last.pages.size(), all.pages.size() - first_run);
  for (const talview::Page& page : last.pages) EXPECT_EQ(PageText(page).find("08:00:00"), std::string::npos);
  // The run's diagnostic lines come first, before its reports.
  EXPECT_NE(PageText(last.pages.front()).find(">>> REGISTRO"), std::string::npos);
}

TEST_F(SiteTest, FiguresOfARunThatDidNotEndWholeAreMarked) {
  RunTalsenAt("23:30:00");
  // This first request makes the site keep the page of the whole run, so the later checks also
  // prove that a rewritten record replaces what was kept.
  EXPECT_EQ(Get("/").Body().find("id=\"parcial\""), std::string::npos);
  suite::RunRecord r;
  ASSERT_TRUE(suite::ParseRunRecord(m.dir.Read("TALRUN.VTA"), &r));
  // 143 is 128 + 15, the usual status of a process ended by signal 15, and the page is expected to
  // name that signal.
  r.exit_status = 143;
  m.dir.Write("TALRUN.VTA", suite::FormatRunRecord(r));
  WebReply day = Get("/");
  EXPECT_NE(day.Body().find("id=\"parcial\""), std::string::npos);
  EXPECT_NE(day.Body().find("fue detenido por la señal 15"), std::string::npos);
  // rfind with position 0 can match only at the very start, so the mark has to be the first thing
  // in the CSV.
  EXPECT_EQ(Get("/descargas/ventas.csv").Body().rfind("PARCIAL,", 0), 0u);

  // The status is still 143 here, so this also shows that a run not ended is reported as such
  // whatever its status says. Its tables and its CSV are then withheld, not marked as partial.
  r.ended = false;
  m.dir.Write("TALRUN.VTA", suite::FormatRunRecord(r));
  day = Get("/");
  EXPECT_NE(day.Body().find("no ha terminado"), std::string::npos);
  EXPECT_EQ(day.Body().find("id=\"cifras-ventas\""), std::string::npos);
  EXPECT_EQ(Get("/descargas/ventas.csv").status, 404);
}

TEST_F(SiteTest, WhereUsedRowsAddUpToTheReportsFigure) {
  RunTalsenAt("23:30:00");
  WebReply day = Get("/");
  std::smatch link;
  // The code comes from a link on the day page, so the test does not depend on which codes the
  // sample has. link points into the body of day, which therefore has to outlive it.
  ASSERT_TRUE(std::regex_search(day.Body(), link, std::regex("href=\"/origen/(\\d{7})\"")));
  WebReply origin = Get("/origen/" + link[1].str());
  ASSERT_EQ(origin.status, 200) << origin.Body();
  // The page is cut at the card table's name so that TableCells, given no id, takes the first
  // table body after it.
  std::vector<std::vector<std::string>> cards = TableCells(origin.Body().substr(origin.Body().find("origen-tarjetas")), "");
  ASSERT_FALSE(cards.empty());
  for (const std::vector<std::string>& card : cards) {
    ASSERT_EQ(card.size(), 3u);
    // The two figures may differ by half a unit of the fourth decimal: 1.2345 against 1.23454
    // passes, 1.2345 against 1.2346 does not.
    EXPECT_NEAR(std::stod(card[1]), std::stod(card[2]), 5e-5) << card[0];
  }
  // Having seven digits is not enough: 9999999 is refused as a bad code, while 1999999 is accepted
  // as a code and then not found.
  EXPECT_EQ(Get("/origen/9999999").status, 400);
  EXPECT_EQ(Get("/origen/1' OR '1'='1").status, 400);
  EXPECT_EQ(Get("/origen/1999999").status, 404);
}

TEST_F(SiteTest, OnlyThePagesExistAndQueriesAreChecked) {
  RunTalsenAt("23:30:00");
  struct Case {
    std::string method, path;
    Fields query;
    int status;
  };
  // LPT1, TALRUN.VTA and VENTAS.QUE are in the folder by now, so their 404 is not for want of a
  // file. The path with a NUL needs its length given: from the bare literal the string would end
  // at the NUL and become "/", which answers 200. The 405 cases use paths that do exist, so only
  // the method can be the cause.
  const Case cases[] = {
      {"GET", "/estilo.css", {}, 200},
      {"HEAD", "/orden.js", {}, 200},
      {"GET", "/LPT1", {}, 404},
      {"GET", "/TALRUN.VTA", {}, 404},
      {"GET", "/../VENTAS.QUE", {}, 404},
      {"GET", "/descargas/../LPT1", {}, 404},
      {"GET", "/descargas/VTAPLU.VTA", {}, 404},
      {"GET", "/hoja/0.png", {}, 404},
      {"GET", "/hoja/1.png/", {}, 404},
      {"GET", std::string("/\0", 2), {}, 404},
      {"GET", "/", {{"x", "1"}}, 400},
      {"GET", "/", {{"<script>alert(1)</script>", "'; DROP TABLE runs; --"}}, 400},
      {"POST", "/", {}, 405},
      {"DELETE", "/descargas/ventas.csv", {}, 405},
  };
  for (const Case& c : cases) {
    WebReply reply = Get(c.path, c.query, c.method);
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path;
    // Checked on every reply, refusals included, since an error page may repeat what was asked.
    EXPECT_EQ(reply.Body().find("<script>alert"), std::string::npos) << "unescaped in " << c.path;
  }
}

// The last run saved in the folder's history under `store`, as talhist
// guardar saves it.
void SaveUnder(suite::Session& s, const std::string& folder, const std::string& store) {
  suite::SavedRun run;
  run.identity = suite::IdentityOfRun(suite::JudgeRunRecord(*s.env.files));
  // The figures are read according to the program named in the identity, so the identity has to be
  // filled in first.
  suite::ReadRunFigures(s, run.identity.program, &run);
  // Only the store differs between two saves of the same run, which lets a test save it twice and
  // know that the sum is double.
  run.identity.store = store;
  std::unique_ptr<suite::SqlDatabase> db =
      suite::OpenHistoryBase(suite::HistoryBaseOf(folder + "/TALHIST.DB"), suite::HistoryUse::kSave);
  suite::SaveRun(*db, run);
}

// Takes a copy, so the caller's rows keep their order; it lets two tables be compared when they
// list the same rows in different orders.
std::vector<std::vector<std::string>> Sorted(std::vector<std::vector<std::string>> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(SiteTest, PeriodShowsTheHistoryAndFollowsItsSaves) {
  RunTalsenAt("23:30:00");
  const Fields day = {{"desde", "2026-12-22"}, {"hasta", "2026-12-22"}};
  // The same query is asked again after the save, so this 404 must not be kept as its answer.
  EXPECT_EQ(Get("/periodo", day).status, 404) << "no history yet";
  SaveUnder(m.session, m.dir.path(), "Centro");
  // A period of the one day saved holds the day's figures.
  WebReply period = Get("/periodo", day);
  ASSERT_EQ(period.status, 200) << period.Body();
  std::vector<std::vector<std::string>> day_rows = TableCells(Get("/").Body(), "ventas");
  EXPECT_EQ(Sorted(TableCells(period.Body(), "ventas")).size(), day_rows.size());
  std::vector<std::vector<std::string>> period_rows = TableCells(period.Body(), "ventas");
  // The first cell of a period row can carry markup around its text, which the day's table lacks;
  // with the tags removed the rows can be compared.
  for (auto& row : period_rows) row[0] = std::regex_replace(row[0], std::regex("<[^>]*>"), "");
  EXPECT_EQ(Sorted(period_rows), Sorted(day_rows));
  EXPECT_NE(period.Body().find("id=\"cifras-consumo\""), std::string::npos);
  EXPECT_NE(period.Body().find("PERIODO: 22-Dic-2026 AL 22-Dic-2026"), std::string::npos);
  // Asked again, the kept page is sent from the one copy the cache holds,
  // as is the day's page: a hundred clients do not hold a hundred copies.
  WebReply again = Get("/periodo", day);
  // Both pointers must be set before they are compared, as two null ones would be equal and prove
  // nothing.
  ASSERT_TRUE(period.shared_body && again.shared_body);
  EXPECT_EQ(again.shared_body.get(), period.shared_body.get());
  // Both replies live until the comparison is done, so equal addresses mean one shared body and
  // not memory used again after the first was freed.
  EXPECT_EQ(Get("/").shared_body.get(), Get("/").shared_body.get());

  // A second store saved: every store adds both, one store is its own, and
  // the page kept from before the save is not given again.
  SaveUnder(m.session, m.dir.path(), "Norte");
  std::vector<std::vector<std::string>> both = TableCells(Get("/periodo", day).Body(), "ventas");
  // The same run was saved twice, so the items are the same and only their amounts grow.
  ASSERT_EQ(both.size(), day_rows.size());
  Fields north = day;
  north.push_back({"tienda", "Norte"});
  std::vector<std::vector<std::string>> one = TableCells(Get("/periodo", north).Body(), "ventas");
  ASSERT_EQ(one.size(), both.size());
  // Row 0 has to be the same item in both tables. If Norte alone shows 12.50 in the last column,
  // all the stores together must show 25.00.
  EXPECT_DOUBLE_EQ(std::stod(both[0].back()), 2 * std::stod(one[0].back()));
  Fields south = day;
  south.push_back({"tienda", "Sur <b>"});
  WebReply unknown = Get("/periodo", south);
  EXPECT_EQ(unknown.status, 400);
  EXPECT_NE(unknown.Body().find("Sur &lt;b&gt;"), std::string::npos);

  // The charts: per card, the largest, one item; an item the period lacks.
  std::string code = std::regex_replace(period_rows[0][0], std::regex("<[^>]*>"), "");
  for (Fields extra : {Fields{{"de", "tarjetas"}}, Fields{{"de", "consumo"}}, Fields{{"de", "ventas"}, {"codigo", code}}}) {
    Fields q = day;
    q.insert(q.end(), extra.begin(), extra.end());
    WebReply chart = Get("/periodo/grafica.png", q);
    EXPECT_EQ(chart.status, 200) << extra[0].second << chart.Body();
    EXPECT_EQ(chart.Body().substr(1, 3), "PNG");
  }
  Fields absent = day;
  // The code has a valid form but no sales in the period, so the answer is 404 and not 400.
  absent.insert(absent.end(), {{"de", "ventas"}, {"codigo", "6999999"}});
  EXPECT_EQ(Get("/periodo/grafica.png", absent).status, 404);
}

TEST_F(SiteTest, PeriodQueriesAreChecked) {
  RunTalsenAt("23:30:00");
  SaveUnder(m.session, m.dir.path(), "Centro");
  // One value carries both an SQL fragment and a script, so each case that uses it tests the query
  // and the escaping of the reply together.
  const std::string hostile = "'; DROP TABLE runs; --<script>alert(1)</script>";
  struct Case {
    std::string path;
    Fields query;
    int status;
  };
  // The longest period is 366 days counting both ends: 2025-01-01 to 2026-01-01 is exactly that
  // and passes, while one day more is 400. An empty store is accepted, but a repeated key is
  // refused even when each value is valid alone. A codigo with quotes in it gets 404: it is taken
  // as plain text that matches no item.
  const Case cases[] = {
      {"/periodo", {}, 200},
      {"/periodo", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"tienda", ""}}, 200},
      {"/periodo", {{"desde", "2026-12-01"}}, 400},
      {"/periodo", {{"desde", "2026-12-31"}, {"hasta", "2026-12-01"}}, 400},
      {"/periodo", {{"desde", "2026-02-30"}, {"hasta", "2026-03-01"}}, 400},
      {"/periodo", {{"desde", "2025-01-01"}, {"hasta", "2026-01-02"}}, 400},
      {"/periodo", {{"desde", "2025-01-01"}, {"hasta", "2026-01-01"}}, 200},
      {"/periodo", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"desde", "2026-12-02"}}, 400},
      {"/periodo", {{"desde", hostile}, {"hasta", "2026-12-31"}}, 400},
      {"/periodo", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"tienda", hostile}}, 400},
      {"/periodo", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"tienda", "a\nb"}}, 400},
      {"/periodo", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {hostile, "1"}}, 400},
      {"/periodo", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"de", "ventas"}}, 400},
      {"/periodo/grafica.png", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}}, 400},
      {"/periodo/grafica.png", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"de", hostile}}, 400},
      {"/periodo/grafica.png", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"de", "ventas"}, {"codigo", hostile}}, 400},
      {"/periodo/grafica.png", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"de", "ventas"}, {"codigo", "1' OR '1'='1"}}, 404},
      {"/periodo/grafica.png", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"de", "consumo"}, {"programa", "talsen2"}}, 400},
      {"/periodo/grafica.png", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"de", "ventas"}, {"programa", hostile}}, 400},
      {"/periodo/grafica.png", {{"desde", "2026-12-01"}, {"hasta", "2026-12-31"}, {"de", "tarjetas"}, {"programa", "talsen3"}}, 404},
  };
  for (const Case& c : cases) {
    WebReply reply = Get(c.path, c.query);
    // Only the first pair of the query goes into the message, and the query is tested for empty
    // before that pair is read.
    std::string shown = c.path + (c.query.empty() ? "" : "?" + c.query[0].first + "=" + c.query[0].second);
    EXPECT_EQ(reply.status, c.status) << shown << "\n" << reply.Body();
    EXPECT_EQ(reply.Body().find("<script>alert"), std::string::npos) << shown;
  }
  // The history is whole after them.
  Fields day = {{"desde", "2026-12-22"}, {"hasta", "2026-12-22"}};
  // The table still being there shows that no DROP TABLE text from the cases ran as SQL.
  EXPECT_NE(Get("/periodo", day).Body().find("id=\"cifras-ventas\""), std::string::npos);
}

TEST_F(SiteTest, WorkbookHoldsTheDaysTablesAndLeavesNoFile) {
  RunTalsenAt("23:30:00");
  EXPECT_EQ(Get("/descargas/dia.xlsx").status, 404) << "no scratch folder, no workbook";
  suite::testing::TempDir scratch_dir;
  // scratch works in the folder of scratch_dir, and the site holds a pointer to scratch, so the
  // three are declared in this order and destroyed in reverse.
  suite::PosixFileSystem scratch(scratch_dir.path());
  Site with_scratch(SiteDevices{files, no_waits, m.settings, {}, nullptr, &scratch});
  WebRequest r;
  r.path = "/descargas/dia.xlsx";
  WebReply book = with_scratch.Answer(r);
  ASSERT_EQ(book.status, 200) << book.Body();
  // An xlsx workbook is a ZIP archive, which starts with the letters PK.
  EXPECT_EQ(book.Body().substr(0, 2), "PK");
  // The name is looked for in the first header, so a header put before that one would fail this
  // check.
  EXPECT_NE(book.headers.front().second.find("dia.xlsx"), std::string::npos);
  std::vector<std::string> left;
  scratch.List(".", &left);
  // The listing may include the folder's own two dot entries; any other name is a file the
  // workbook left behind.
  for (const std::string& name : left) EXPECT_TRUE(name == "." || name == "..") << name;
  EXPECT_NE(Get("/").Body().find("href=\"/descargas/dia.xlsx\""), std::string::npos);
}

}  // namespace
}  // namespace talweb
