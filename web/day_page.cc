/*
 * Builds the HTML of the day's page from data already read. DayPage joins the run box, the
 * warnings, the download links, the figure tables and the paper, in that order, and hands the
 * result to PageFrame. Texts such as the store, the account and the paper go through Escape before
 * they join the markup, while table names go raw into ids and links, being the fixed words set in
 * web/day_results.cc.
 */
#include "web/day_page.h"

#include "web/html.h"

namespace talweb {
namespace {

// The columns of each table before its figures.
size_t FirstFigure(const DayTable& t) { return t.name == "grupos" ? 2 : 3; }

std::string RunBox(const DayResults& day, const std::string& store) {
  const suite::RunRecord& r = day.verdict.record;
  std::string out = "<dl class=\"corrida\">";
  if (!store.empty()) out += "<dt>Tienda</dt><dd>" + Escape(store) + "</dd>";
  // An empty program means there is no usable run record, so the dates are left out and the
  // account alone explains why.
  if (!r.program.empty()) {
    out += "<dt>Programa</dt><dd>" + Escape(r.program) + "</dd>";
    // The queue date is read as MMDDYY: 122526 shows as 25-12-2026. Any other length leaves the
    // entry out.
    if (r.queue_date.size() == 6)
      out += "<dt>Fecha de venta</dt><dd>" + Escape(r.queue_date.substr(2, 2) + "-" + r.queue_date.substr(0, 2) +
                                                   "-20" + r.queue_date.substr(4, 2)) + "</dd>";
    out += "<dt>Inicio</dt><dd>" + Escape(DayFirst(r.start_date) + " " + r.start_time) + "</dd>";
    if (r.ended) out += "<dt>Fin</dt><dd>" + Escape(DayFirst(r.end_date) + " " + r.end_time) + "</dd>";
  }
  out += "<dt>Cómo terminó</dt><dd id=\"como-termino\">" + Escape(day.account) + "</dd></dl>";
  return out;
}

std::string Downloads(const DayResults& day, const DayPaper& paper) {
  std::string out = "<p class=\"descargas\">";
  if (!paper.printout.pages.empty()) out += "<a href=\"/descargas/dia.pdf\" download>PDF del papel</a>";
  for (const DayTable& t : day.tables)
    out += "<a href=\"/descargas/" + t.name + ".csv\" download>CSV de " + t.name + "</a>";
  return out + "</p>";
}

std::string Paper(const DayPaper& paper) {
  if (paper.printout.pages.empty()) return "<p class=\"aviso\">" + Escape(paper.missing) + "</p>";
  std::string out;
  for (size_t p = 0; p < paper.printout.pages.size(); ++p) {
    // Sheets count from 1 in the id, the caption and the image link, so index 0 gives hoja-1 and
    // /hoja/1.png.
    std::string n = std::to_string(p + 1);
    out += "<figure class=\"hoja\" id=\"hoja-" + n + "\"><pre>" + Escape(PageText(paper.printout.pages[p])) +
           "</pre><figcaption>Hoja " + n + " de " + std::to_string(paper.printout.pages.size()) +
           " · <a href=\"/hoja/" + n + ".png\">como imagen</a></figcaption></figure>";
  }
  return out;
}

}  // namespace

std::string DayPage(const DayResults& day, const DayPaper& paper, const std::string& store) {
  std::string body = RunBox(day, store);
  if (day.partial)
    body += "<p class=\"parcial\" id=\"parcial\">PARCIAL: estas cifras no son las de una corrida completa.</p>";
  if (!day.missing.empty()) body += "<p class=\"aviso\">" + Escape(day.missing) + "</p>";
  body += Downloads(day, paper);
  body += "<h2>Cifras</h2>";
  for (const DayTable& t : day.tables) {
    body += "<section class=\"informe\" id=\"cifras-" + t.name + "\">";
    // A table without rows becomes a sentence instead of an empty grid. Only consumo passes the
    // /origen/ prefix.
    if (t.table.rows.empty()) body += "<p>" + Escape(t.title) + ": sin cifras.</p>";
    else body += FiguresTable(t.table, FirstFigure(t), true, t.title, t.name == "consumo" ? "/origen/" : "");
    body += "</section>";
  }
  body += "<h2>El papel</h2>" + Paper(paper);
  return PageFrame("El día", body);
}

}  // namespace talweb
