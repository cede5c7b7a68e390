/*
 * Gathers the figures of the last run and a Spanish account of how it went. ReadDayResults judges
 * the run record first and stops with a reason if the run has not ended or its program is unknown.
 * Otherwise the program's name decides where the store name comes from and which exports are made,
 * and ReadCsvTable turns their text into rows. The record is then judged once more, since the
 * figures hold only if no run began while they were being read.
 */
#include "web/day_results.h"

#include <csignal>

#include "common/cp437.h"
#include "common/exit_status.h"
#include "common/trim_blanks.h"
#include "export/work_exports.h"
#include "groups/variants.h"
#include "params/parameters.h"
#include "scan/inventory.h"

namespace talweb {
namespace {

using suite::RunRecord;

std::string HowItEnded(const RunRecord& r) {
  switch (r.exit_status) {
    case suite::kExitNormal: return "terminó normalmente";
    case suite::kExitFatal: return "terminó con la línea de error";
    case suite::kExitSortFailed: return "no pudo escribir su índice de PLUs";
    case suite::kExitStaleQueue:
      return "terminó con el VENTAS.QUE anterior (falló la copia de la cola)";
    case suite::kExitNoQueueDate:
      return "no contó ventas: la fecha de VENTAS.QUE era incorrecta";
    default: break;
  }
  // Codes above the base carry a signal number: the base plus 15 reads as signal 15. The named
  // codes have already returned by here.
  if (r.exit_status > suite::kExitSignalBase)
    return "fue detenido por la señal " + std::to_string(r.exit_status - suite::kExitSignalBase);
  return "terminó";
}

// Gives the tail of a sentence, hence the leading semicolon. MMDDYY is turned round, so 122526
// gives "; cola del 25-12-2026"; any other length adds nothing.
std::string QueueDate(const RunRecord& r) {
  if (r.queue_date.size() != 6) return "";
  return "; cola del " + r.queue_date.substr(2, 2) + "-" + r.queue_date.substr(0, 2) + "-20" +
         r.queue_date.substr(4, 2);
}

// Returns a pointer to the shared variant, not a copy, or null for a name that is not listed, in
// which case Tables gives no tables.
const suite::GroupVariant* VariantOf(const std::string& program) {
  static const std::pair<const char*, const suite::GroupVariant*> kVariants[] = {
      {"TALSEN2", &suite::kTalsen2}, {"TALSEN3", &suite::kTalsen3}, {"TALSEN4", &suite::kTalsen4},
      {"TALSEN5", &suite::kTalsen5}, {"TALSEN6", &suite::kTalsen6}};
  for (const auto& [name, variant] : kVariants)
    if (program == name) return variant;
  return nullptr;
}

// The tables of the program's reports, as talcsv would give them.
std::vector<DayTable> Tables(suite::Session& s, const std::string& program) {
  std::vector<DayTable> tables;
  if (program == "TALSEN") {
    tables.push_back({"ventas", "VENTA DE PLUS POR TARJETA", suite::ExportSales(s), {}});
    if (s.env.files->Exists("VTAINS.VTA"))
      tables.push_back({"consumo", "CONSUMO DE INSUMOS POR TARJETA",
                        suite::ExportConsumption(s, suite::kSelectionOfParameters), {}});
  } else {
    const suite::GroupVariant* variant = VariantOf(program);
    if (!variant) return tables;
    std::string title = suite::TrimBlanks(variant->report_title, suite::TrimEnds::kBoth);
    tables.push_back({"grupos", title, suite::ExportGroups(s, variant->receipts), {}});
  }
  // The CSV text stays beside the parsed rows, so both forms of a table come from the same export.
  for (DayTable& t : tables) t.table = ReadCsvTable(t.csv);
  return tables;
}

// The name the reports print under their title: the inventory's company
// for TALSEN, PARAMT.QUE's for the group programs.
std::string StoreOf(suite::Session& s, const std::string& program) {
  std::string name;
  if (program == "TALSEN") {
    if (!s.env.files->Exists(suite::kNameFile)) return "";
    suite::Inventory inventory(s, suite::ReadInventoryNames(s));
    name = suite::CompanyName(inventory.control.Read(1));
  } else if (s.env.files->Exists(suite::kGroupParameterFile)) {
    name = suite::ReadGroupParameters(s).company;
  }
  return suite::TrimBlanks(suite::Cp437ToUtf8(name), suite::TrimEnds::kBoth);
}

// Meant for use after a ProgramEnd is caught: the reason is taken from the session's console, not
// from the exception.
std::string FatalLine(suite::Session& s) {
  return suite::TrimBlanks(suite::Cp437ToUtf8(s.console.Text(23)), suite::TrimEnds::kTrailing);
}

}  // namespace

// Turns MM-DD-YYYY into DD-MM-YYYY, so 12-25-2026 becomes 25-12-2026. Text that is not ten
// characters long comes back unchanged.
std::string DayFirst(const std::string& date) {
  if (date.size() != 10) return date;
  return date.substr(3, 2) + "-" + date.substr(0, 2) + "-" + date.substr(6);
}

// The cases run from least known to most: no record, a record without a program, a run not ended,
// a run ended. Each test must come before the sentences that use the fields it vouches for.
std::string SpanishAccount(const suite::RunVerdict& verdict) {
  if (!verdict.found)
    return "La carpeta no tiene registro de corrida (TALRUN.VTA): no se sabe cómo quedaron las cifras.";
  if (verdict.record.program.empty())
    return "El registro de corrida TALRUN.VTA está dañado o no se pudo leer.";
  const RunRecord& r = verdict.record;
  std::string started = " empezó a las " + r.start_time + " del " + DayFirst(r.start_date);
  if (!r.ended)
    return r.program + started + " y no ha terminado: sigue corriendo, o se detuvo sin terminar" +
           QueueDate(r) + ".";
  return r.program + started + " y " + HowItEnded(r) + " (estado " + std::to_string(r.exit_status) +
         ") a las " + r.end_time + " del " + DayFirst(r.end_date) + QueueDate(r) + ".";
}

DayResults ReadDayResults(suite::Session& s) {
  DayResults day;
  day.verdict = suite::JudgeRunRecord(*s.env.files);
  day.account = SpanishAccount(day.verdict);
  const RunRecord& r = day.verdict.record;
  if (day.verdict.found && !r.program.empty() && !r.ended) {
    day.missing = "La corrida no ha terminado: sus cifras no se muestran.";
    return day;
  }
  if (r.program.empty()) {
    day.missing = "Sin registro de la corrida no hay cifras que mostrar.";
    return day;
  }
  // The exports report trouble by throwing, and both kinds become text for the page. If Tables
  // throws, its assignment never happens and day.tables stays empty, though the store may already
  // be set.
  try {
    day.store = StoreOf(s, r.program);
    day.tables = Tables(s, r.program);
  } catch (const suite::ExportRefused& refused) {
    day.missing = "Las cifras no se pueden leer: " + refused.message;
    return day;
  } catch (const suite::ProgramEnd&) {
    day.missing = "Las cifras no se pueden leer: " + FatalLine(s);
    return day;
  }
  // Read again after the figures: a run that started meanwhile has left
  // them half-written.
  suite::RunVerdict after = suite::JudgeRunRecord(*s.env.files);
  // Comparing the record's bytes catches a change in any field. The tables are dropped and the
  // account is rewritten from the new record, so that the page does not pair one run's figures
  // with another's account.
  if (after.bytes != day.verdict.bytes) {
    day.tables.clear();
    day.verdict = after;
    day.account = SpanishAccount(after);
    day.missing = "Una corrida empezó mientras se leían las cifras: vuelva a cargar la página.";
    return day;
  }
  // Reached only by an ended run whose record stayed the same; the earlier returns leave partial
  // at its default.
  day.partial = !day.verdict.whole;
  return day;
}

}  // namespace talweb
