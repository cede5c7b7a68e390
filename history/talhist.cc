#include "history/talhist.h"

#include <algorithm>
#include <memory>

#include "common/collected_printer.h"
#include "common/cp437.h"
#include "common/exit_status.h"
#include "common/run_record.h"
#include "common/csv_format.h"
#include "common/report_table.h"
#include "common/trim_blanks.h"
#include "groups/variants.h"
#include "history/history_base.h"
#include "history/history_save.h"
#include "history/history_schema.h"
#include "history/iso_dates.h"
#include "history/period_charts.h"
#include "history/period_csv.h"
#include "history/period_figures.h"
#include "history/period_report.h"
#include "history/refusal.h"
#include "history/run_figures.h"
#include "history/run_identity.h"
#include "history/talhist_help.h"

namespace suite {
namespace {

struct Request {
  std::string command;   // guardar, ventas, consumo, grupos, dias
  std::string program;   // TALSEN, TALSEN2 .. TALSEN6
  std::vector<std::string> stores;
  bool all_stores = false;
  std::string from, to;  // "" when not given
  std::string base;
  bool csv = false;
  std::string output;    // -o
  int selection = -1;    // consumo: -1 the latest run's
  std::string chart;     // grafica: consumo, ventas or tarjetas
  std::string item;      // grafica: the item's code, "" for the largest
  int largest = 10;      // grafica: how many of the largest
};

struct UsageError {
  std::string problem;
};

// The chart's format by the name of its file, or nullptr.
const ChartFormat* ChartFormatOf(const std::string& file) {
  static const ChartFormat kPng = ChartFormat::kPng, kPdf = ChartFormat::kPdf;
  std::string end = file.size() >= 4 ? file.substr(file.size() - 4) : "";
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png" ? &kPng : end == ".pdf" ? &kPdf : nullptr;
}

// What each command takes besides the base.
bool Takes(const std::string& command, const std::string& option) {
  if (option == "--base") return true;
  if (command == "guardar") return option == "--tienda";
  bool period = option == "--desde" || option == "--hasta" || option == "--tienda" ||
                option == "--todas" || option == "--csv";
  if (command == "dias") return period;
  if (command == "consumo" && option == "--seleccion") return true;
  if (command == "grafica")
    return (period && option != "--csv") || option == "-o" || option == "--programa" ||
           option == "--cuantos";
  return period || option == "-o";
}

bool TakesValue(const std::string& option) { return option != "--todas" && option != "--csv"; }

std::string ProgramNamed(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return GroupVariantNamed(upper) != nullptr ? upper : "";
}

void TakeOption(Request& r, const std::string& option, const std::string& value) {
  if (option == "--tienda") {
    if (value.empty()) throw UsageError{"--tienda takes a store's name"};
    if (r.command == "guardar" && !r.stores.empty()) throw UsageError{"a run is saved for one store"};
    r.stores.push_back(value);
  } else if (option == "--todas") {
    r.all_stores = true;
  } else if (option == "--desde" || option == "--hasta") {
    if (!IsIsoDate(value)) throw UsageError{option + " takes a date written AAAA-MM-DD, not '" + value + "'"};
    (option == "--desde" ? r.from : r.to) = value;
  } else if (option == "--base") {
    if (value.empty()) throw UsageError{"--base takes a file or a postgresql:// URL"};
    // Any user of the machine reads a command line (ps): a password goes
    // in TARVO_HISTORY or in libpq's ~/.pgpass, never in an argument.
    if (HistoryBaseOf(value).server && UrlHoldsPassword(value))
      throw UsageError{"--base " + MaskedUrl(value) +
                       ": no password on the command line, where others can read it; put the URL in"
                       " TARVO_HISTORY, or the password in ~/.pgpass"};
    r.base = value;
  } else if (option == "--csv") {
    r.csv = true;
  } else if (option == "-o") {
    if (value.empty()) throw UsageError{"-o takes a file name"};
    r.output = value;
  } else if (option == "--programa") {
    std::string program = ProgramNamed(value);
    if (program.empty() && value != "talsen" && value != "TALSEN")
      throw UsageError{"--programa takes talsen, or talsen2 to talsen6"};
    r.program = program.empty() ? "TALSEN" : program;
  } else if (option == "--cuantos") {
    bool digits = !value.empty() && value.size() <= 2 &&
                  std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(value) < 1 || std::stoi(value) > 50) throw UsageError{"--cuantos takes 1 to 50"};
    r.largest = std::stoi(value);
  } else if (option == "--seleccion") {
    bool digits = !value.empty() && value.size() <= 2 &&
                  std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(value) > 20) throw UsageError{"--seleccion takes a selection, 00 to 20"};
    r.selection = std::stoi(value);
  }
}

Request ParseRequest(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError{"what to do? guardar, ventas, consumo, grupos, dias or grafica"};
  Request r;
  r.command = args[0];
  size_t i = 1;
  if (r.command == "ventas" || r.command == "consumo") {
    r.program = "TALSEN";
  } else if (r.command == "grupos") {
    if (i >= args.size() || (r.program = ProgramNamed(args[i])).empty())
      throw UsageError{"grupos takes the program: talsen2, talsen3, talsen4, talsen5 or talsen6"};
    ++i;
  } else if (r.command == "grafica") {
    if (i >= args.size() || (args[i] != "consumo" && args[i] != "ventas" && args[i] != "tarjetas"))
      throw UsageError{"grafica of what? consumo, ventas or tarjetas"};
    r.chart = args[i++];
    r.program = "TALSEN";
    if (r.chart != "tarjetas" && i < args.size() && args[i].compare(0, 1, "-") != 0) r.item = args[i++];
  } else if (r.command != "guardar" && r.command != "dias") {
    throw UsageError{"unknown command '" + r.command + "'"};
  }
  for (; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (!Takes(r.command, option)) throw UsageError{"'" + option + "' does not go with " + r.command};
    std::string value;
    if (TakesValue(option)) {
      if (i + 1 >= args.size()) throw UsageError{option + " takes a value"};
      value = args[++i];
    }
    TakeOption(r, option, value);
  }
  if (r.all_stores && !r.stores.empty()) throw UsageError{"--todas or --tienda, not both"};
  if (r.command == "grafica") {
    if (ChartFormatOf(r.output) == nullptr) throw UsageError{"grafica takes -o FILE.png or -o FILE.pdf"};
    if (r.chart == "consumo" && r.program != "TALSEN")
      throw UsageError{"the consumption is talsen's: --programa does not go with grafica consumo"};
  }
  if (!r.from.empty() && !r.to.empty() && r.from > r.to)
    throw UsageError{"--desde " + r.from + " comes after --hasta " + r.to};
  return r;
}

HistoryBase BaseOf(Session& s, const Request& r) {
  if (!r.base.empty()) return HistoryBaseOf(r.base);
  if (!s.env.settings.history.empty()) return HistoryBaseOf(s.env.settings.history);
  HistoryBase station;
  station.location = s.env.files->Resolve(kStationHistoryFile);
  return station;
}

// --- guardar

std::string ProgramName(const std::string& program) {
  std::string lower = program;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

TalhistResult Save(Session& s, const Request& r) {
  TalhistResult result;
  RunVerdict before = JudgeRunRecord(*s.env.files);
  SavedRun run;
  run.identity = IdentityOfRun(before);
  ReadRunFigures(s, run.identity.program, &run);
  // A run that started while the figures were read may have changed them.
  if (JudgeRunRecord(*s.env.files).bytes != before.bytes)
    throw Refusal{"a run started while talhist read the figures: try again once it has ended"};
  run.identity.store = !r.stores.empty() ? r.stores[0]
                       : !s.env.settings.store.empty() ? s.env.settings.store
                                                       : run.company;
  if (run.identity.store.empty())
    throw Refusal{"the run names no company: name the store with --tienda or TARVO_TIENDA"};
  HistoryBase base = BaseOf(s, r);
  std::unique_ptr<SqlDatabase> db = OpenHistoryBase(base, HistoryUse::kSave);
  SaveOutcome outcome = SaveRun(*db, run);
  if (before.record.exit_status == kExitStaleQueue) result.error = "talhist: note: " + before.account + "\n";
  result.out = std::string(outcome == SaveOutcome::kReplaced ? "replaced" : "saved") + ": " +
               ProgramName(run.identity.program) + " of " + run.identity.business_date + " for " +
               run.identity.store + ", " + std::to_string(run.items.size()) + " lines, in " +
               db->Name() + "\n";
  return result;
}

// --- the period reports and dias

PeriodRequest PeriodOf(Session& s, const Request& r, ItemKind kind) {
  PeriodRequest p;
  p.program = r.program;
  p.kind = kind;
  p.from = r.from.empty() ? "0001-01-01" : r.from;
  p.to = r.to.empty() ? "9999-12-31" : r.to;
  if (!r.stores.empty())
    p.stores = r.stores;
  else if (!r.all_stores && !s.env.settings.store.empty())
    p.stores = {s.env.settings.store};
  return p;
}

std::string Described(const PeriodRequest& p) {
  std::string text = p.program.empty() ? "no run" : "no run of " + ProgramName(p.program);
  if (p.from != "0001-01-01" || p.to != "9999-12-31") text += " from " + p.from + " to " + p.to;
  if (!p.stores.empty()) {
    text += " for";
    for (size_t i = 0; i < p.stores.size(); ++i) text += (i == 0 ? " " : ", ") + p.stores[i];
  }
  return text;
}

// Whom the heading names: the company of a store, or the stores.
std::string HeadingCompany(const PeriodFigures& p) {
  if (p.stores.size() == 1) return p.company;
  std::string names;
  for (const std::string& store : p.stores) names += (names.empty() ? "" : ", ") + store;
  std::string all = std::to_string(p.stores.size()) + " TIENDAS";
  return all.size() + 2 + names.size() <= 79 ? all + ": " + names : all;
}

PeriodHeading HeadingOf(const Request& r, const PeriodFigures& p) {
  return PeriodHeading{r.from.empty() ? p.first_date : r.from, r.to.empty() ? p.last_date : r.to,
                       HeadingCompany(p)};
}

// The report printed through a session of its own, whose printer keeps
// the bytes.
template <typename Print>
std::string Printed(Session& s, Print print) {
  CollectedPrinter paper;
  Env env = s.env;
  env.printer = paper;
  Session printing(env);
  print(printing);
  return paper.paper();
}

// The base of a report, holding a history of this talhist's version.
std::unique_ptr<SqlDatabase> OpenForReports(Session& s, const Request& r) {
  std::unique_ptr<SqlDatabase> db = OpenHistoryBase(BaseOf(s, r), HistoryUse::kReport);
  if (!ReadyForReports(*db)) throw Refusal{db->Name() + " holds no history yet: nothing was saved there"};
  return db;
}

// The period a report or a chart is of, its figures and the base they
// come from; refused when the base has no run of the period.
struct StoredPeriod {
  PeriodRequest period;
  std::unique_ptr<SqlDatabase> db;
  PeriodFigures figures;
};

StoredPeriod StoredPeriodOf(Session& s, const Request& r, ItemKind kind) {
  StoredPeriod stored{PeriodOf(s, r, kind), OpenForReports(s, r), {}};
  stored.figures = QueryPeriod(*stored.db, stored.period);
  if (stored.figures.runs == 0)
    throw Refusal{Described(stored.period) + " is stored in " + stored.db->Name()};
  return stored;
}

TalhistResult Report(Session& s, const Request& r) {
  ItemKind kind = r.command == "ventas"    ? ItemKind::kSales
                  : r.command == "consumo" ? ItemKind::kConsumption
                                           : ItemKind::kPlu;
  StoredPeriod stored = StoredPeriodOf(s, r, kind);
  const PeriodFigures& p = stored.figures;
  int selection = r.selection >= 0 ? r.selection : p.selection;
  TalhistResult result;
  result.output_file = r.output;
  if (r.csv) {
    result.out = kind == ItemKind::kSales         ? PeriodSalesCsv(p)
                 : kind == ItemKind::kConsumption ? PeriodConsumptionCsv(p, selection)
                                                  : PeriodGroupsCsv(p);
    return result;
  }
  PeriodHeading heading = HeadingOf(r, p);
  result.out = Printed(s, [&](Session& printing) {
    if (kind == ItemKind::kSales) PrintPeriodSales(printing, p, heading);
    if (kind == ItemKind::kConsumption) PrintPeriodConsumption(printing, p, heading, selection);
    if (kind == ItemKind::kPlu) PrintPeriodGroups(printing, *GroupVariantNamed(r.program), p, heading);
  });
  return result;
}

// A stored text as a line shows it: control characters would break the line.
std::string Shown(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

TalhistResult Days(Session& s, const Request& r) {
  PeriodRequest period = PeriodOf(s, r, ItemKind::kSales);
  std::unique_ptr<SqlDatabase> db = OpenForReports(s, r);
  std::vector<StoredDay> days = QueryStoredDays(*db, period);
  TalhistResult result;
  if (r.csv) {
    ReportTable t;
    t.heading = {"TIENDA", "FECHA", "PROGRAMA", "INICIO", "FIN"};
    for (const StoredDay& d : days)
      t.rows.push_back({TableCell::Text(d.store), TableCell::Text(d.business_date),
                        TableCell::Text(ProgramName(d.program)), TableCell::Text(d.started),
                        TableCell::Text(d.ended)});
    AppendCsvTable(result.out, t, CsvStyle{});
    return result;
  }
  for (const StoredDay& d : days) {
    result.out += Shown(d.business_date) + "  " + Padded(Shown(ProgramName(d.program)), 8) +
                  Shown(d.started) + "  " + Shown(d.store) + "\n";
  }
  return result;
}

TalhistResult Chart(Session& s, const Request& r) {
  ItemKind kind = r.chart == "consumo"   ? ItemKind::kConsumption
                  : r.program == "TALSEN" ? ItemKind::kSales
                                          : ItemKind::kPlu;
  StoredPeriod stored = StoredPeriodOf(s, r, kind);
  ChartRequest chart{r.chart, r.item, r.largest, HeadingCompany(stored.figures)};
  TalhistResult result;
  result.output_file = r.output;
  result.out = PeriodChart(*stored.db, stored.period, chart, *ChartFormatOf(r.output));
  return result;
}

int StatusOf(const DatabaseError& e) {
  return e.fault == DatabaseFault::kUnreachable || e.fault == DatabaseFault::kConnectionLost
             ? kTalhistUnreachable
             : kTalhistDatabase;
}

std::string FatalLine(Session& s) {
  return TrimBlanks(Cp437ToUtf8(s.console.Text(23)), TrimEnds::kTrailing);
}

}  // namespace

TalhistResult RunTalhist(Session& s, const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments[0] == "--help")
    return TalhistResult{kTalhistDone, std::string(kTalhistUsage) + "\n" + kTalhistHelp, "", ""};
  if (arguments.size() == 1 && arguments[0] == "--version")
    return TalhistResult{kTalhistDone, std::string("talhist ") + TARVO_VERSION + "\n", "", ""};
  Request request;
  try {
    request = ParseRequest(arguments);
  } catch (const UsageError& e) {
    return TalhistResult{kTalhistBadUsage, "", "", "talhist: " + e.problem + "\n" + kTalhistUsage};
  }
  try {
    if (request.command == "guardar") return Save(s, request);
    if (request.command == "dias") return Days(s, request);
    if (request.command == "grafica") return Chart(s, request);
    return Report(s, request);
  } catch (const Refusal& refused) {
    return TalhistResult{kTalhistRefused, "", "", "talhist: " + refused.message + "\n"};
  } catch (const DatabaseError& e) {
    return TalhistResult{StatusOf(e), "", "", "talhist: " + e.message + "\n"};
  } catch (const ProgramEnd& end) {
    // A file of the folder that could not be read: the error handler's
    // line says which and why.
    return TalhistResult{kTalhistRefused, "", "", "talhist: " + FatalLine(s) + "\n"};
  }
}

}  // namespace suite
