/*
 * Answers for one ingredient by building two report tables, its where-used rows and the
 * consumption report, and setting one against the other. OriginPage first turns away a malformed
 * code, a run of another program and a run that has not ended, then reads both tables, and only
 * then assembles the HTML. A failure while reading therefore gives an error page, not a half-built
 * one.
 */
#include "web/origin_page.h"

#include <map>

#include "common/run_record.h"
#include "export/where_used.h"
#include "export/work_exports.h"
#include "web/day_results.h"
#include "web/html.h"
#include "web/report_cells.h"

namespace talweb {
namespace {

// Per card: the sum of its rows' consumption and the report's figure.
std::string CardSums(const suite::ReportTable& origin, const suite::ReportTable& consumption,
                     const std::string& code) {
  size_t card = ColumnNamed(origin, "TARJETA"), consumed = ColumnNamed(origin, "CONSUMO");
  std::map<std::string, double> sums;
  // The map sorts by name; this list keeps the cards in the order the rows first name them, which
  // is the order shown.
  std::vector<std::string> order;
  for (const suite::CellRow& row : origin.rows) {
    const std::string& name = row[card].text;
    if (!sums.count(name)) order.push_back(name);
    sums[name] += row[consumed].number;
  }
  // Stays null when the consumption report has no row for the code: the sums are still shown,
  // beside blank figures. If several rows match, the last one is used.
  const suite::CellRow* printed = nullptr;
  for (const suite::CellRow& row : consumption.rows)
    if (!row.empty() && row[0].text == code) printed = &row;
  CsvTable t;
  t.heading = {"TARJETA", "SUMA DE LAS FILAS", "CIFRA DEL INFORME"};
  for (const std::string& name : order) {
    // For a card the report has no column for, ColumnNamed returns the heading's size, so the
    // index is checked against the row before the cell is read.
    size_t column = ColumnNamed(consumption, name);
    std::string figure = printed && column < printed->size() ? CellText((*printed)[column]) : "";
    t.rows.push_back({name, Figure(sums[name]), figure});
  }
  return FiguresTable(t, 1, false, "Por tarjeta");
}

}  // namespace

WebReply OriginPage(suite::Session& s, const std::string& code) {
  if (!suite::IsIngredientCode(code))
    return ErrorReply(400, "El código de un insumo tiene siete dígitos y empieza con 1, 2 o 3.");
  suite::RunVerdict verdict = suite::JudgeRunRecord(*s.env.files);
  if (verdict.record.program != "TALSEN")
    return ErrorReply(404, "La última corrida no es de TALSEN: no hay consumos. " + SpanishAccount(verdict));
  if (!verdict.record.ended) return ErrorReply(503, SpanishAccount(verdict));
  suite::ReportTable origin, consumption;
  try {
    origin = suite::WhereUsedTable(s, code);
    consumption = suite::ConsumptionTable(s, 0);
  } catch (const suite::ExportRefused& refused) {
    // A refusal brings its own message, which is shown to the user; a ProgramEnd gets a fixed
    // text.
    return ErrorReply(404, "No se puede mostrar el origen: " + refused.message);
  } catch (const suite::ProgramEnd&) {
    return ErrorReply(500, "Los archivos de la corrida no se pudieron leer.");
  }
  std::string body = "<dl class=\"corrida\">";
  for (const auto& [label, text] : origin.about) body += "<dt>" + Escape(label) + "</dt><dd>" + Escape(text) + "</dd>";
  body += "<dt>Cómo terminó</dt><dd>" + Escape(SpanishAccount(verdict)) + "</dd></dl>";
  // A run can have ended without being whole. Its figures are still shown, with this warning above
  // them.
  if (!verdict.whole)
    body += "<p class=\"parcial\" id=\"parcial\">PARCIAL: estas cifras no son las de una corrida completa.</p>";
  body += "<section id=\"origen-tarjetas\">" + CardSums(origin, consumption, code) + "</section>";
  body += "<section id=\"origen-filas\">";
  body += origin.rows.empty() ? "<p>El insumo no se consumió en la corrida.</p>"
                              : FiguresTable(TableOfReport(origin), 4, false, origin.title);
  body += "</section>";
  WebReply reply;
  reply.body = PageFrame("Origen del consumo de " + code, body);
  return reply;
}

}  // namespace talweb
