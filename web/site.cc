/*
 * Routes each request to a page, download or image. The pages of the last run share one DayView,
 * read from the folder and reused until the folder's key changes; period pages and charts come
 * from the history database and are kept in a reply cache under the history's own mark. Requests
 * may run at once, so the current view is swapped under day_mutex_ and drawing is serialized by
 * painting_. A file held too long by a run surfaces as FolderBusy, which Answer turns into a 503.
 */
#include "web/site.h"

#include <atomic>
#include <exception>
#include <regex>

#include "common/csv_format.h"
#include "common/null_devices.h"
#include "common/session.h"
#include "export/run_lines.h"
#include "export/xlsx_workbook.h"
#include "history/history_schema.h"
#include "history/period_figures.h"
#include "viewer/preview_files.h"
#include "web/assets.h"
#include "web/day_page.h"
#include "web/day_paper.h"
#include "web/day_results.h"
#include "web/html.h"
#include "web/lock_patience.h"
#include "web/origin_page.h"
#include "web/period_page.h"

namespace talweb {
namespace {

// A run writing its files held one of them longer than a page waits.
struct FolderBusy {};

// The devices of one request: the folder, and the short waits on a held
// file; nothing to draw, print or run.
class RequestSession {
 public:
  // The session is built from none_ and patience_, so those members must stay declared before it:
  // they are then constructed first and destroyed last. Without a clock among the devices, the
  // null devices' clock is used; the cast gives both branches one type.
  explicit RequestSession(const SiteDevices& d)
      : patience_(d.sleeper),
        session_(suite::Env{none_.display, none_.keyboard, none_.printer, d.files, none_.shell,
                            d.clock ? *d.clock : static_cast<suite::Clock&>(none_.clock),
                            patience_, patience_, none_.log, none_.runner, d.settings}) {}
  suite::Session& session() { return session_; }
  // After a step that may have waited: a wait that ran out is no answer.
  void CheckPatience() const {
    if (patience_.ran_out()) throw FolderBusy{};
  }

 private:
  suite::NullDevices none_;
  LockPatience patience_;
  suite::Session session_;
};

WebReply Asset(const char* body, const char* type) {
  WebReply reply;
  reply.type = type;
  reply.body = body;
  reply.headers.push_back({"Cache-Control", "max-age=3600"});
  return reply;
}

// The file name goes into the header unescaped, so it must hold no quotes; the callers pass fixed
// names or ones the download pattern has matched.
WebReply Attachment(std::string body, const std::string& type, const std::string& file_name) {
  WebReply reply;
  reply.type = type;
  reply.body = std::move(body);
  reply.headers.push_back({"Content-Disposition", "attachment; filename=\"" + file_name + "\""});
  return reply;
}

// The paths that take no query refuse one: nothing a user types reaches a
// page unchecked.
bool TakesNoQuery(const WebRequest& request, WebReply* refusal) {
  if (request.query.empty()) return true;
  *refusal = ErrorReply(400, "Esta página no lleva parámetros (" + request.query.front().first + ").");
  return false;
}

// What tells one state of the folder's last run from another: the run
// record and the sizes of the files its figures and paper come from.
std::string DayKey(suite::FileSystem& files) {
  std::string key;
  for (const char* name : {suite::kRunRecordFile, "VTAPLU.VTA", "VTAINS.VTA", "TARJET.VTA", "LPT1"}) {
    std::unique_ptr<suite::FileHandle> file;
    // Stays 0 for a file that is missing or cannot be opened, so each name still adds its part to
    // the key.
    uint64_t size = 0;
    if (files.Exists(name) && !files.Open(name, suite::OpenMode::kReadOnly, suite::FileLock::kNone, &file).failed())
      file->Size(&size);
    key += std::to_string(size) + "/";
    // The record's content joins the key as well as its size, since it can change while keeping
    // its length. A record longer than expected counts by size alone.
    if (file && std::string(name) == suite::kRunRecordFile && size <= suite::kRunRecordLength) {
      std::string bytes(size, '\0');
      size_t got = 0;
      file->ReadAt(0, bytes.data(), bytes.size(), &got);
      key += bytes.substr(0, got) + "/";
    }
  }
  return key;
}

}  // namespace

struct DayView {
  std::string key;
  DayResults results;
  DayPaper paper;
  std::string page;
};

// The folder is read outside the lock, so a slow read does not hold up requests that the current
// view can answer. Two requests may then read the same new state at once; each gets a complete
// view and the later one stays. The shared_ptr keeps a replaced view alive for the replies still
// using it.
std::shared_ptr<const DayView> Site::TheDay() {
  std::string key = DayKey(devices_.files);
  {
    std::lock_guard<std::mutex> lock(day_mutex_);
    if (day_ && day_->key == key) return day_;
  }
  RequestSession request(devices_);
  auto day = std::make_shared<DayView>();
  day->key = key;
  day->results = ReadDayResults(request.session());
  // Comes before the view can be stored: after a wait that ran out, the results may lack what the
  // held file would have given.
  request.CheckPatience();
  if (!day->results.verdict.record.program.empty())
    day->paper = ReadDayPaper(devices_.files, day->results.verdict.record);
  day->page = DayPage(day->results, day->paper, day->results.store);
  // A run that moved on while the day was read is read again next time.
  if (DayKey(devices_.files) == key) {
    std::lock_guard<std::mutex> lock(day_mutex_);
    day_ = day;
  }
  return day;
}

// Moves the text into a shared string, so copying a kept reply for another request copies a
// pointer and not the page.
WebReply Shared(WebReply reply) {
  if (!reply.shared_body) reply.shared_body = std::make_shared<const std::string>(std::move(reply.body));
  reply.body.clear();
  return reply;
}

WebReply ErrorReply(int status, const std::string& message) {
  WebReply reply;
  reply.status = status;
  reply.body = ErrorPage(status, message);
  return reply;
}

// A location given with the devices wins; otherwise the settings and the folder decide.
suite::HistoryBase HistoryOf(const SiteDevices& d) {
  if (!d.history.location.empty()) return d.history;
  return suite::ChosenHistoryBase("", d.settings, d.files);
}

Site::Site(SiteDevices devices) : devices_(devices), history_(HistoryOf(devices)) {}

WebReply Site::Answer(const WebRequest& request) {
  // HEAD goes through the same routes as GET and gets the same reply here, body included.
  if (request.method != "GET" && request.method != "HEAD") {
    WebReply reply = ErrorReply(405, "Solo se leen páginas (GET).");
    reply.headers.push_back({"Allow", "GET, HEAD"});
    return reply;
  }
  static const std::regex kDownload("/descargas/(dia\\.pdf|dia\\.xlsx|ventas\\.csv|consumo\\.csv|grupos\\.csv)");
  // Admits 1 to 9999 without a leading zero, so PageImage can convert the number without overflow
  // and subtract one from it.
  static const std::regex kPageImage("/hoja/([1-9][0-9]{0,3})\\.png");
  std::smatch m;
  const std::string& path = request.path;
  WebReply refusal;
  try {
    if (path == "/") return TakesNoQuery(request, &refusal) ? Day(request) : refusal;
    if (path == "/estilo.css") return Asset(kStyleSheet, "text/css; charset=utf-8");
    if (path == "/orden.js") return Asset(kSortScript, "text/javascript; charset=utf-8");
    if (std::regex_match(path, m, kDownload))
      return TakesNoQuery(request, &refusal) ? Download(request, m[1]) : refusal;
    if (std::regex_match(path, m, kPageImage))
      return TakesNoQuery(request, &refusal) ? PageImage(request, m[1]) : refusal;
    if (path == "/periodo") return Period(request, QueryUse::kPage);
    if (path == "/periodo/grafica.png") return Period(request, QueryUse::kChart);
    if (path.rfind("/origen/", 0) == 0) {
      if (!TakesNoQuery(request, &refusal)) return refusal;
      RequestSession session(devices_);
      // The 8 skips "/origen/", leaving the code, which OriginPage checks itself. The reply is
      // thrown away by CheckPatience if a wait ran out while it was being made.
      WebReply reply = OriginPage(session.session(), path.substr(8));
      session.CheckPatience();
      return reply;
    }
  } catch (const FolderBusy&) {
    WebReply reply = ErrorReply(503, "Un programa está escribiendo los archivos de la carpeta: intente de nuevo en unos segundos.");
    reply.headers.push_back({"Retry-After", "5"});
    return reply;
  }
  return ErrorReply(404, "No existe esa página.");
}

WebReply Site::Day(const WebRequest&) {
  WebReply reply;
  // The page lives as long as the day's view does, and no longer than
  // the last reply that sends it.
  std::shared_ptr<const DayView> view = TheDay();
  // Shares ownership of the whole view while pointing at its page, so the HTML is not copied for
  // each request.
  reply.shared_body = std::shared_ptr<const std::string>(view, &view->page);
  return reply;
}

WebReply Site::Download(const WebRequest&, const std::string& name) {
  std::shared_ptr<const DayView> view = TheDay();
  const DayView& day = *view;
  if (name == "dia.pdf") {
    // The paper's own account of why it is missing becomes the message.
    if (day.paper.printout.pages.empty()) return ErrorReply(404, day.paper.missing);
    std::string pdf;
    try {
      // The painter is shared by all requests, so one drawing runs at a time, here and in
      // PageImage.
      std::lock_guard<std::mutex> one_at_a_time(painting_);
      pdf = talview::PdfBytes(day.paper.printout, painter_, "TARVO " + day.results.verdict.record.program);
    } catch (const std::exception& e) {
      return ErrorReply(500, std::string("El PDF no se pudo dibujar: ") + e.what());
    }
    return Attachment(std::move(pdf), "application/pdf", "dia.pdf");
  }
  if (name == "dia.xlsx") return Workbook();
  // Drops the four characters of the extension: "ventas.csv" looks for the table "ventas".
  std::string table = name.substr(0, name.size() - 4);
  for (const DayTable& t : day.results.tables) {
    if (t.name != table) continue;
    std::string csv;
    // Figures that are not a whole run's carry the mark talcsv --parcial puts.
    if (day.results.partial) suite::AppendCsvRecord(csv, {"PARCIAL", day.results.verdict.account});
    return Attachment(csv + t.csv, "text/csv; charset=utf-8", table + ".csv");
  }
  return ErrorReply(404, day.results.missing.empty() ? "La última corrida no dejó esa tabla." : day.results.missing);
}

WebReply Site::PageImage(const WebRequest&, const std::string& number) {
  std::shared_ptr<const DayView> view = TheDay();
  const DayView& day = *view;
  size_t n = std::stoul(number);
  // The page number counts from 1 and the vector from 0, so the last page's number equals the size
  // and is still accepted.
  if (n > day.paper.printout.pages.size()) return ErrorReply(404, "El papel de la corrida no tiene esa hoja.");
  WebReply reply;
  reply.type = "image/png";
  try {
    std::lock_guard<std::mutex> one_at_a_time(painting_);
    reply.body = talview::PngBytes(day.paper.printout.pages[n - 1], painter_, 110);
  } catch (const std::exception& e) {
    return ErrorReply(500, std::string("La hoja no se pudo dibujar: ") + e.what());
  }
  return reply;
}

namespace {

// The bytes of a file of the scratch folder; "" when it cannot be read.
std::string ReadWhole(suite::FileSystem& files, const std::string& name) {
  std::unique_ptr<suite::FileHandle> file;
  uint64_t size = 0;
  if (files.Open(name, suite::OpenMode::kReadOnly, suite::FileLock::kNone, &file).failed() ||
      file->Size(&size).failed())
    return "";
  std::string bytes(size, '\0');
  size_t got = 0;
  // A short read counts as a failure, so a truncated workbook is not sent.
  if (file->ReadAt(0, bytes.data(), bytes.size(), &got).failed() || got != size) return "";
  return bytes;
}

}  // namespace

WebReply Site::Workbook() {
  std::shared_ptr<const DayView> view = TheDay();
  const DayView& day = *view;
  if (day.results.tables.empty())
    return ErrorReply(404, day.results.missing.empty() ? "La última corrida no dejó tablas." : day.results.missing);
  if (devices_.scratch == nullptr) return ErrorReply(404, "Este servidor no hace libros XLSX.");
  std::vector<suite::ReportTable> tables;
  // The tables are copied because AddRunLines changes them, and the view they come from is shared
  // with other requests.
  for (const DayTable& t : day.results.tables) tables.push_back(t.report);
  suite::AddRunLines(tables, day.results.verdict, day.results.partial);
  // Each request its own file: several may make a workbook at once.
  static std::atomic<unsigned long> made{0};
  // Gives dia-1.xlsx, dia-2.xlsx and so on within one process; the user receives the file as
  // dia.xlsx whatever its number.
  std::string name = "dia-" + std::to_string(++made) + ".xlsx";
  std::string failure = suite::WriteWorkbook(*devices_.scratch, name, tables);
  std::string bytes = failure.empty() ? ReadWhole(*devices_.scratch, name) : "";
  // Removed whether or not the writing succeeded, once its bytes are in memory.
  devices_.scratch->Remove(name);
  if (bytes.empty())
    return ErrorReply(500, "El libro XLSX no se pudo hacer" + (failure.empty() ? "." : ": " + failure));
  return Attachment(std::move(bytes), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                    "dia.xlsx");
}

// A period page or chart. What it shows is kept, keyed by the query and
// the state of the history's runs (HistoryChangeMark), for the next
// request that asks the same before a save changes the history.
WebReply Site::Period(const WebRequest& request, QueryUse use) {
  PeriodQuery q;
  bool chosen = false;
  std::string problem;
  // The query is checked before a connection is taken, so a bad one costs no database work.
  if (!ReadPeriodQuery(request.query, use, &q, &chosen, &problem)) return ErrorReply(400, problem);
  try {
    // The paths that finish with the database hand the connection back for reuse. When an
    // exception cuts the work short, it is destroyed with its unique_ptr instead, so a connection
    // that failed is not used again.
    std::unique_ptr<suite::SqlDatabase> db = history_.Take();
    int version = suite::StoredSchemaVersion(*db);
    if (version == 0) {
      history_.GiveBack(std::move(db));
      return ErrorReply(404, "El historial no tiene corridas guardadas todavía (talhist guardar las guarda).");
    }
    if (version != suite::CurrentSchemaVersion())
      return ErrorReply(503, "El historial es de otra versión de talhist (esquema " + std::to_string(version) +
                                 "): talhist lo pone al día, o uno más nuevo lo lee.");
    // Names the chart's fields even when they hold defaults. The program is in capitals by now, so
    // "talsen2", "TALSEN2" and an implied TALSEN each lead to a single key per chart.
    std::string extra = use == QueryUse::kPage ? ""
                                               : "&de=" + q.subject + "&programa=" + q.program +
                                                     "&codigo=" + PercentEncoded(q.item);
    // The mark leads the key, so after a change in the history the older replies are no longer
    // found and simply age out.
    std::string key = suite::HistoryChangeMark(*db) + "\n" +
                      (chosen ? PeriodTarget(request.path, q, extra) : request.path);
    std::shared_ptr<const WebReply> kept = period_replies_.Find(key);
    std::unique_ptr<MakingTurns::Turn> turn;
    // The first look needs no turn, so a kept reply is served without waiting. The turn lasts
    // until this block is left, after Keep, so the next in line finds the reply on its second
    // look. If the maker failed or its reply was not 200, nothing was kept and the next one makes
    // its own.
    if (!kept) {
      turn = std::make_unique<MakingTurns::Turn>(period_making_, key);
      kept = period_replies_.Find(key);  // made while this request waited its turn
    }
    if (kept) {
      history_.GiveBack(std::move(db));
      return *kept;
    }
    RequestSession session(devices_);
    WebReply reply = use == QueryUse::kPage ? PeriodPage(*db, session.session(), q, chosen) : PeriodChartReply(*db, q);
    history_.GiveBack(std::move(db));
    // Errors are not kept, so the next request tries afresh.
    if (reply.status != 200) return reply;
    auto shared = std::make_shared<const WebReply>(Shared(std::move(reply)));
    period_replies_.Keep(key, shared);
    return *shared;
  } catch (const suite::DatabaseError& e) {
    // Where the base is not a server, unreachable means that no history has been created yet, a
    // 404. A server that does not answer may come back, so that and other faults are 503 with a
    // time to retry.
    bool missing = !history_.base().server && e.fault == suite::DatabaseFault::kUnreachable;
    if (missing) return ErrorReply(404, "No hay historial de corridas: talhist guardar lo crea.");
    WebReply reply = ErrorReply(503, "El historial no se pudo leer: " + e.message);
    reply.headers.push_back({"Retry-After", "5"});
    return reply;
  }
}

}  // namespace talweb
