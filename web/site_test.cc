// The site on a station folder where talsen ran on the sample restaurant:
// what each path answers, the day page's figures against the CSV talcsv
// gives and the paper the run printed, partial and unfinished runs, and the
// paths and queries that must be refused.
#include "web/site.h"

#include <gtest/gtest.h>

#include <regex>

#include "audit/talsen.h"
#include "common/null_devices.h"
#include "common/run_record.h"
#include "export/read_only_files.h"
#include "export/work_exports.h"
#include "fixtures/sample.h"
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

struct SiteTest : ::testing::Test {
  FakeMachine m;
  suite::ReadOnlyFiles files{m.real_files};
  suite::NoSleeper no_waits;

  // talsen on the sample at `time`, its paper added to LPT1 as the
  // printer file gathers it.
  void RunTalsenAt(const std::string& time) {
    m.clock.set_time(time);
    m.printer = suite::testing::RecordingPrinter();
    ASSERT_EQ(suite::testing::RunForTest(m.session, suite::RunTalsen), 0);
    std::string before = m.dir.Exists("LPT1") ? m.dir.Read("LPT1") : "";
    m.dir.Write("LPT1", before + m.printer.paper());
  }
  void SetUp() override {
    suite::testing::WriteSample(m.dir.path());
    m.dir.Write("PARAME.QUE", kParameters);
    m.dir.Write("VENTAS.QUE", m.dir.Read("ORDER.QUE"));
  }
  // One site for the whole test, as a server keeps it: what it kept of the
  // day must follow the folder.
  std::unique_ptr<Site> site;
  WebReply Get(const std::string& path, Fields query = {}, const std::string& method = "GET") {
    if (!site) site = std::make_unique<Site>(SiteDevices{files, no_waits, m.settings});
    WebRequest r;
    r.method = method;
    r.path = path;
    r.query = std::move(query);
    return site->Answer(r);
  }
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
  size_t at = id.empty() ? 0 : html.find("id=\"cifras-" + id + "\"");
  size_t start = html.find("<tbody>", at), end = html.find("</tbody>", at);
  std::string body = html.substr(start, end - start);
  std::vector<std::vector<std::string>> rows;
  static const std::regex kRow("<tr>(.*?)</tr>"), kCell("<td[^>]*>(.*?)</td>");
  for (std::sregex_iterator r(body.begin(), body.end(), kRow), e; r != e; ++r) {
    std::string row = (*r)[1];
    rows.emplace_back();
    for (std::sregex_iterator c(row.begin(), row.end(), kCell); c != e; ++c) rows.back().push_back((*c)[1]);
  }
  return rows;
}

TEST_F(SiteTest, DayShowsTheRunItsFiguresAndItsPaper) {
  RunTalsenAt("23:30:00");
  WebReply day = Get("/");
  ASSERT_EQ(day.status, 200);
  EXPECT_NE(day.body.find("TALSEN empezó a las 23:30:00 del 22-12-2026 y terminó normalmente (estado 0)"),
            std::string::npos);
  EXPECT_EQ(day.body.find("PARCIAL"), std::string::npos);
  // The sortable tables hold talcsv's rows, cell by cell (escaped as HTML).
  for (auto [id, table] : {std::pair{"ventas", suite::ExportSales}}) {
    CsvTable csv = ReadCsvTable(Csv(table));
    std::vector<std::vector<std::string>> shown = TableCells(day.body, id);
    ASSERT_EQ(shown.size(), csv.rows.size());
    for (size_t r = 0; r < shown.size(); ++r) {
      std::vector<std::string> escaped;
      for (const std::string& cell : csv.rows[r]) escaped.push_back(Escape(cell));
      EXPECT_EQ(shown[r], escaped) << "row " << r;
    }
  }
  EXPECT_NE(day.body.find("id=\"cifras-consumo\""), std::string::npos);
  // The paper: the report's pages as text, box characters and all.
  EXPECT_NE(day.body.find("VENTA DE PLUS POR TARJETA"), std::string::npos);
  EXPECT_NE(day.body.find("CONSUMO DE INSUMOS POR TARJETA"), std::string::npos);
  EXPECT_NE(day.body.find("╒═══"), std::string::npos);

  WebReply csv = Get("/descargas/ventas.csv");
  EXPECT_EQ(csv.status, 200);
  EXPECT_EQ(csv.body, Csv(suite::ExportSales));
  WebReply pdf = Get("/descargas/dia.pdf");
  EXPECT_EQ(pdf.status, 200);
  EXPECT_EQ(pdf.body.substr(0, 5), "%PDF-");
  WebReply png = Get("/hoja/1.png");
  EXPECT_EQ(png.status, 200);
  EXPECT_EQ(png.body.substr(1, 3), "PNG");
  EXPECT_EQ(Get("/hoja/99.png").status, 404);
}

TEST_F(SiteTest, PaperIsTheLastRunsOnly) {
  RunTalsenAt("08:00:00");
  size_t first_run = talview::ReadLinePrinter(m.dir.Read("LPT1"), {}).pages.size();
  RunTalsenAt("23:30:00");
  talview::Printout all = talview::ReadLinePrinter(m.dir.Read("LPT1"), {});
  suite::RunRecord run;
  ASSERT_TRUE(suite::ParseRunRecord(m.dir.Read("TALRUN.VTA"), &run));
  talview::Printout last = PagesOfRun(all, run);
  ASSERT_EQ(last.pages.size(), all.pages.size() - first_run);
  for (const talview::Page& page : last.pages) EXPECT_EQ(PageText(page).find("08:00:00"), std::string::npos);
  // The run's diagnostic lines come first, before its reports.
  EXPECT_NE(PageText(last.pages.front()).find(">>> REGISTRO"), std::string::npos);
}

TEST_F(SiteTest, FiguresOfARunThatDidNotEndWholeAreMarked) {
  RunTalsenAt("23:30:00");
  EXPECT_EQ(Get("/").body.find("id=\"parcial\""), std::string::npos);
  suite::RunRecord r;
  ASSERT_TRUE(suite::ParseRunRecord(m.dir.Read("TALRUN.VTA"), &r));
  r.exit_status = 143;
  m.dir.Write("TALRUN.VTA", suite::FormatRunRecord(r));
  WebReply day = Get("/");
  EXPECT_NE(day.body.find("id=\"parcial\""), std::string::npos);
  EXPECT_NE(day.body.find("fue detenido por la señal 15"), std::string::npos);
  EXPECT_EQ(Get("/descargas/ventas.csv").body.rfind("PARCIAL,", 0), 0u);

  r.ended = false;
  m.dir.Write("TALRUN.VTA", suite::FormatRunRecord(r));
  day = Get("/");
  EXPECT_NE(day.body.find("no ha terminado"), std::string::npos);
  EXPECT_EQ(day.body.find("id=\"cifras-ventas\""), std::string::npos);
  EXPECT_EQ(Get("/descargas/ventas.csv").status, 404);
}

TEST_F(SiteTest, WhereUsedRowsAddUpToTheReportsFigure) {
  RunTalsenAt("23:30:00");
  WebReply day = Get("/");
  std::smatch link;
  ASSERT_TRUE(std::regex_search(day.body, link, std::regex("href=\"/origen/(\\d{7})\"")));
  WebReply origin = Get("/origen/" + link[1].str());
  ASSERT_EQ(origin.status, 200) << origin.body;
  std::vector<std::vector<std::string>> cards = TableCells(origin.body.substr(origin.body.find("origen-tarjetas")), "");
  ASSERT_FALSE(cards.empty());
  for (const std::vector<std::string>& card : cards) {
    ASSERT_EQ(card.size(), 3u);
    EXPECT_NEAR(std::stod(card[1]), std::stod(card[2]), 5e-5) << card[0];
  }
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
    EXPECT_EQ(reply.body.find("<script>alert"), std::string::npos) << "unescaped in " << c.path;
  }
}

}  // namespace
}  // namespace talweb
