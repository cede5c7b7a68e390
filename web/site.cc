#include "web/site.h"

#include <exception>
#include <regex>

#include "common/csv_format.h"
#include "common/null_devices.h"
#include "common/session.h"
#include "viewer/preview_files.h"
#include "web/assets.h"
#include "web/day_page.h"
#include "web/day_paper.h"
#include "web/day_results.h"
#include "web/html.h"
#include "web/lock_patience.h"
#include "web/origin_page.h"

namespace talweb {
namespace {

// A run writing its files held one of them longer than a page waits.
struct FolderBusy {};

// The devices of one request: the folder, and the short waits on a held
// file; nothing to draw, print or run.
class RequestSession {
 public:
  explicit RequestSession(const SiteDevices& d)
      : patience_(d.sleeper),
        session_(suite::Env{none_.display, none_.keyboard, none_.printer, d.files, none_.shell, none_.clock,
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
    uint64_t size = 0;
    if (files.Exists(name) && !files.Open(name, suite::OpenMode::kReadOnly, suite::FileLock::kNone, &file).failed())
      file->Size(&size);
    key += std::to_string(size) + "/";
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

WebReply ErrorReply(int status, const std::string& message) {
  WebReply reply;
  reply.status = status;
  reply.body = ErrorPage(status, message);
  return reply;
}

Site::Site(SiteDevices devices) : devices_(devices) {}

WebReply Site::Answer(const WebRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") {
    WebReply reply = ErrorReply(405, "Solo se leen páginas (GET).");
    reply.headers.push_back({"Allow", "GET, HEAD"});
    return reply;
  }
  static const std::regex kDownload("/descargas/(dia\\.pdf|ventas\\.csv|consumo\\.csv|grupos\\.csv)");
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
    if (path.rfind("/origen/", 0) == 0) {
      if (!TakesNoQuery(request, &refusal)) return refusal;
      RequestSession session(devices_);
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
  reply.body = TheDay()->page;
  return reply;
}

WebReply Site::Download(const WebRequest&, const std::string& name) {
  std::shared_ptr<const DayView> view = TheDay();
  const DayView& day = *view;
  if (name == "dia.pdf") {
    if (day.paper.printout.pages.empty()) return ErrorReply(404, day.paper.missing);
    std::string pdf;
    try {
      std::lock_guard<std::mutex> one_at_a_time(painting_);
      pdf = talview::PdfBytes(day.paper.printout, painter_, "TARVO " + day.results.verdict.record.program);
    } catch (const std::exception& e) {
      return ErrorReply(500, std::string("El PDF no se pudo dibujar: ") + e.what());
    }
    return Attachment(std::move(pdf), "application/pdf", "dia.pdf");
  }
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

}  // namespace talweb
