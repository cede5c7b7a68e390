/*
 * Builds the period page and its chart images from the history database. PeriodPage counts the
 * stored runs by program, then adds a section for each report of each program that has runs;
 * ReportSection queries the figures once and draws both the sortable table and the printed paper
 * from them. The charts are only linked there: the browser asks for each one separately, and
 * PeriodChartReply queries again to draw it. Database errors are left to the caller.
 */
#include "web/period_page.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/trim_blanks.h"
#include "groups/variants.h"
#include "history/period_charts.h"
#include "history/period_csv.h"
#include "history/period_figures.h"
#include "history/period_report.h"
#include "history/refusal.h"
#include "viewer/line_printer.h"
#include "viewer/printer_kind.h"
#include "viewer/receipt_printer.h"
#include "web/csv_table.h"
#include "web/day_paper.h"
#include "web/html.h"

namespace talweb {
namespace {

using suite::ItemKind;

// Sets the order of the run counts and of the report sections on the page; a stored program not
// listed here gets neither.
const char* const kPrograms[] = {"TALSEN", "TALSEN2", "TALSEN3", "TALSEN4", "TALSEN5", "TALSEN6"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// With no store chosen, stores stays empty, which asks for all of them. PeriodPage also passes an
// empty program, to count the runs of all programs in one query.
suite::PeriodRequest RequestOf(const PeriodQuery& q, const std::string& program, ItemKind kind) {
  suite::PeriodRequest r;
  r.program = program;
  r.kind = kind;
  r.from = q.from;
  r.to = q.to;
  if (!q.store.empty()) r.stores = {q.store};
  return r;
}

std::string Form(const PeriodQuery& q, const std::vector<std::string>& stores) {
  std::string out = "<form class=\"periodo\" method=\"get\" action=\"/periodo\">"
                    "<label>Desde <input type=\"date\" name=\"desde\" required value=\"" + Escape(q.from) +
                    "\"></label><label>Hasta <input type=\"date\" name=\"hasta\" required value=\"" +
                    Escape(q.to) + "\"></label><label>Tienda <select name=\"tienda\"><option value=\"\">Todas</option>";
  for (const std::string& store : stores)
    out += "<option" + std::string(store == q.store ? " selected" : "") + ">" + Escape(store) + "</option>";
  return out + "</select></label> <button type=\"submit\">Ver</button></form>";
}

// PeriodTarget has already percent-encoded the store. Escape then covers the finished target,
// because its ampersands stand inside an HTML attribute.
std::string Chart(const PeriodQuery& q, const std::string& extra, const std::string& text) {
  return "<img class=\"grafica\" loading=\"lazy\" width=\"842\" height=\"595\" alt=\"" + Escape(text) +
         "\" src=\"" + Escape(PeriodTarget("/periodo/grafica.png", q, extra)) + "\">";
}

// The pages of a report's printer bytes, as text.
std::string Paper(const std::string& bytes, const std::string& id) {
  // The kind of printer is recognized from the bytes themselves, and decides which reader splits
  // them into pages. The id goes into the markup unescaped: it comes from ReportsOf, not from the
  // query.
  talview::PrinterKind kind = talview::DetectPrinter(bytes);
  talview::Printout printout = kind == talview::PrinterKind::kReceipt ? talview::ReadReceiptPrinter(bytes, false)
                                                                       : talview::ReadLinePrinter(bytes, talview::Sheet{});
  std::string out = "<details class=\"papel\" id=\"papel-" + id + "\"><summary>El informe como lo imprime talhist (" +
                    std::to_string(printout.pages.size()) + " hojas)</summary>";
  for (size_t p = 0; p < printout.pages.size(); ++p)
    out += "<figure class=\"hoja\"><pre>" + Escape(PageText(printout.pages[p])) + "</pre></figure>";
  return out + "</details>";
}

struct Report {
  std::string id;       // ventas, consumo, talsen2 ..: the section's
  std::string program;  // TALSEN ..
  ItemKind kind;
  std::string title;    // as the paper prints it
};

// The CSV behind the table and the paper are made from the same PeriodFigures, so the two show the
// same query's result.
std::string ReportSection(suite::SqlDatabase& db, suite::Session& s, const PeriodQuery& q, const Report& r) {
  suite::PeriodFigures p = suite::QueryPeriod(db, RequestOf(q, r.program, r.kind));
  suite::PeriodHeading heading{q.from, q.to, suite::PeriodCompany(p)};
  // The selection the query came back with goes to both the consumption CSV and the paper, which
  // keeps them on the same one.
  int selection = p.selection;
  std::string csv = r.kind == ItemKind::kSales         ? suite::PeriodSalesCsv(p)
                    : r.kind == ItemKind::kConsumption ? suite::PeriodConsumptionCsv(p, selection)
                                                       : suite::PeriodGroupsCsv(p);
  // TALSEN is the default program of a PeriodQuery, so its links leave the parameter out; TALSEN2
  // gives "&programa=talsen2".
  std::string program = r.program == "TALSEN" ? "" : "&programa=" + Lower(r.program);
  std::string out = "<section class=\"informe\" id=\"cifras-" + r.id + "\"><h2>" + Escape(r.title) + "</h2>";
  out += "<p class=\"graficas\">";
  // Consumption gets the chart of the largest items alone; sales and group reports get the daily
  // one as well.
  if (r.kind != ItemKind::kConsumption)
    out += Chart(q, "&de=tarjetas" + program, "La venta de cada día por columna");
  std::string subject = r.kind == ItemKind::kConsumption ? "consumo" : "ventas";
  out += Chart(q, "&de=" + subject + program, "Lo mayor del periodo");
  out += "</p>";
  CsvTable table = ReadCsvTable(csv);
  // Group reports have two columns ahead of their figures, sales and consumption three.
  size_t first_figure = r.kind == ItemKind::kPlu ? 2 : 3;
  if (table.rows.empty()) {
    out += "<p>" + Escape(r.title) + ": sin cifras.</p>";
  } else {
    // Ends with an open "&codigo=", so an item's code can be appended to reach that item's chart.
    // That parameter has to stay last.
    std::string link = PeriodTarget("/periodo/grafica.png", q, "&de=" + subject + program + "&codigo=");
    out += FiguresTable(table, first_figure, true, r.title, link);
  }
  out += Paper(suite::PeriodReportBytes(s, r.program, r.kind, p, heading, selection), r.id);
  return out + "</section>";
}

// The program must be TALSEN or a name GroupVariantNamed knows, because the variant's title is
// read directly. PeriodPage passes entries of kPrograms. TALSEN has two reports, the others one
// each.
std::vector<Report> ReportsOf(const std::string& program) {
  if (program == "TALSEN")
    return {{"ventas", program, ItemKind::kSales, "VENTA DE PLUS POR TARJETA"},
            {"consumo", program, ItemKind::kConsumption, "CONSUMO DE INSUMOS POR TARJETA"}};
  const suite::GroupVariant* variant = suite::GroupVariantNamed(program);
  return {{Lower(program), program, ItemKind::kPlu,
           suite::TrimBlanks(variant->report_title, suite::TrimEnds::kBoth)}};
}

// The status matters beyond the browser: Site::Period keeps a reply for later requests only when
// it is 200.
WebReply Page(std::string body, int status = 200) {
  WebReply reply;
  reply.status = status;
  reply.body = PageFrame("El periodo", body);
  return reply;
}

}  // namespace

// Asks for the whole range of four-digit years. The set drops repeated names and sorts the rest,
// and PeriodPage's binary search relies on that order.
std::vector<std::string> HistoryStores(suite::SqlDatabase& db) {
  suite::PeriodRequest every;
  every.from = "0001-01-01";
  every.to = "9999-12-31";
  std::set<std::string> stores;
  for (const suite::StoredDay& d : suite::QueryStoredDays(db, every)) stores.insert(d.store);
  return {stores.begin(), stores.end()};
}

WebReply PeriodPage(suite::SqlDatabase& db, suite::Session& s, const PeriodQuery& q, bool chosen) {
  std::vector<std::string> stores = HistoryStores(db);
  std::string body = Form(q, stores);
  // Must come before any use of the dates, which are empty when no period was chosen.
  if (!chosen) return Page(body + "<p>Elija el periodo y la tienda, o todas.</p>");
  if (!q.store.empty() && !std::binary_search(stores.begin(), stores.end(), q.store))
    return Page(body + "<p class=\"aviso\">La tienda «" + Escape(q.store) + "» no tiene corridas en el historial.</p>",
                400);
  std::map<std::string, int> runs;
  std::set<std::string> with_runs;
  // One pass gives both counts. Two TALSEN days of one store and one TALSEN2 day of another show
  // as "talsen 2, talsen2 1" and "todas (2)": the stores counted are those with runs in the
  // period, not all those of the history.
  for (const suite::StoredDay& d : suite::QueryStoredDays(db, RequestOf(q, "", ItemKind::kSales))) {
    ++runs[d.program];
    with_runs.insert(d.store);
  }
  body += "<dl class=\"corrida\" id=\"periodo\"><dt>Periodo</dt><dd>del " + Escape(q.from) + " al " + Escape(q.to) +
          "</dd><dt>Tiendas</dt><dd>" + Escape(q.store.empty() ? "todas (" + std::to_string(with_runs.size()) + ")"
                                                                 : q.store) + "</dd><dt>Corridas</dt><dd>";
  std::string counts;
  for (const char* program : kPrograms)
    if (runs.count(program)) counts += (counts.empty() ? "" : ", ") + Lower(program) + " " + std::to_string(runs[program]);
  body += Escape(counts.empty() ? "ninguna" : counts) + "</dd></dl>";
  // The summary is already in the body, so the user still sees which period and store came out
  // empty.
  if (runs.empty()) return Page(body + "<p class=\"aviso\">No hay corridas guardadas en ese periodo.</p>");
  for (const char* program : kPrograms) {
    if (!runs.count(program)) continue;
    for (const Report& r : ReportsOf(program)) body += ReportSection(db, s, q, r);
  }
  return Page(body);
}

WebReply PeriodChartReply(suite::SqlDatabase& db, const PeriodQuery& q) {
  // Consumption is decided first; ReadPeriodQuery has already refused it for programs other than
  // TALSEN. For the rest, the program alone tells sales from group figures.
  ItemKind kind = q.subject == "consumo" ? ItemKind::kConsumption
                  : q.program == "TALSEN" ? ItemKind::kSales
                                          : ItemKind::kPlu;
  suite::PeriodRequest period = RequestOf(q, q.program, kind);
  suite::PeriodFigures figures = suite::QueryPeriod(db, period);
  // Answered before anything is drawn, so a period without runs gets its own message, apart from a
  // chart that is refused for lack of figures.
  if (figures.runs == 0) return ErrorReply(404, "No hay corridas de " + Lower(q.program) + " en ese periodo.");
  suite::ChartRequest chart{q.subject, q.item, 10, suite::PeriodCompany(figures)};
  WebReply reply;
  try {
    reply.body = suite::PeriodChart(db, period, chart, suite::ChartFormat::kPng);
  } catch (const suite::Refusal&) {
    return ErrorReply(404, "La gráfica no tiene cifras en ese periodo.");
  }
  reply.type = "image/png";
  return reply;
}

}  // namespace talweb
