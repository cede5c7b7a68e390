/*
 * Finds the sheets that the last run left in LPT1. ReadDayPaper reads the end of the file, lets
 * DetectPrinter choose between the receipt and line printer readers, and passes the pages to
 * PagesOfRun, which turns them back into text and compares the date and time found there with the
 * run's start. When there is nothing to show, the reason goes into the missing text instead.
 */
#include "web/day_paper.h"

#include <cstdio>
#include <memory>
#include <regex>

#include "viewer/line_printer.h"
#include "viewer/printer_kind.h"
#include "viewer/receipt_printer.h"
#include "viewer/text_form.h"

namespace talweb {
namespace {

constexpr char kPrinterFile[] = "LPT1";
constexpr char kMonthNames[] = "EneFebMarAbrMayJunJulAgoSepOctNovDic";

// A moment as one comparable number: YYYYMMDDHHMMSS.
using Stamp = long long;
constexpr Stamp kNoStamp = -1;

// Each part after the year takes two decimal digits, so the numbers sort as the moments do: 25
// December 2026 at 01:55:31 gives 20261225015531. That needs the 64 bits of Stamp, hence the cast
// before the first multiplication.
Stamp StampOf(int year, int month, int day, int hour, int minute, int second) {
  return ((((static_cast<Stamp>(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 +
         second;
}

// The run record's MM-DD-YYYY and HH:MM:SS.
Stamp StartOf(const suite::RunRecord& run) {
  int month, day, year, hour, minute, second;
  if (std::sscanf(run.start_date.c_str(), "%2d-%2d-%4d", &month, &day, &year) != 3 ||
      std::sscanf(run.start_time.c_str(), "%2d:%2d:%2d", &hour, &minute, &second) != 3)
    return kNoStamp;
  return StampOf(year, month, day, hour, minute, second);
}

// "FECHA: 25-Dic-2026" and "HORA: 01:55:31" of a report page's heading.
Stamp ReportStamp(const std::string& text) {
  static const std::regex kDate("FECHA: (\\d\\d)-([A-Za-z]{3})-(\\d{4})");
  static const std::regex kTime("HORA: (\\d\\d):(\\d\\d):(\\d\\d)");
  std::smatch date, time;
  if (!std::regex_search(text, date, kDate) || !std::regex_search(text, time, kTime)) return kNoStamp;
  std::string names = kMonthNames;
  // The names are three letters each, so a month starts at a multiple of three: Dic is at 33,
  // which gives 33 / 3 + 1 = 12. The remainder test turns down text that straddles two names, such
  // as neF at 1.
  size_t at = names.find(date[2].str());
  if (at == std::string::npos || at % 3 != 0) return kNoStamp;
  return StampOf(std::stoi(date[3]), static_cast<int>(at / 3) + 1, std::stoi(date[1]), std::stoi(time[1]),
                 std::stoi(time[2]), std::stoi(time[3]));
}

// A receipt's "MM/DD/YY" and "HH:MM" line; the seconds count as the run's.
Stamp ReceiptStamp(const std::string& text, int start_second) {
  static const std::regex kLine("(\\d\\d)/(\\d\\d)/(\\d\\d) +(\\d\\d):(\\d\\d)");
  std::smatch m;
  if (!std::regex_search(text, m, kLine)) return kNoStamp;
  // A receipt shows no seconds. With the run's own, a receipt of 01:55 from a run started at
  // 01:55:31 compares equal to the start; with zero it would count as earlier and be left out.
  return StampOf(2000 + std::stoi(m[3]), std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[4]), std::stoi(m[5]),
                 start_second);
}

// Returns at most the last kPaperTail bytes. An empty result with *missing untouched means the
// read succeeded but left nothing to show.
std::string ReadTail(suite::FileSystem& files, std::string* missing) {
  suite::FileFacts facts;
  suite::FileError error = files.Inspect(kPrinterFile, &facts);
  if (!error.failed() && facts.kind == suite::FileFacts::kMissing) {
    *missing = "No hay archivo LPT1 en la carpeta: el papel de la corrida no se puede mostrar.";
    return "";
  }
  if (error.failed() || facts.kind != suite::FileFacts::kRegular) {
    *missing = "LPT1 es la impresora o una tubería, no un archivo: el papel ya salió por ella.";
    return "";
  }
  std::unique_ptr<suite::FileHandle> file;
  uint64_t size = 0;
  error = files.Open(kPrinterFile, suite::OpenMode::kReadOnly, suite::FileLock::kNone, &file);
  if (!error.failed()) error = file->Size(&size);
  std::string bytes;
  if (!error.failed()) {
    uint64_t from = size > kPaperTail ? size - kPaperTail : 0;
    bytes.resize(size - from);
    size_t got = 0;
    error = file->ReadAt(from, bytes.data(), bytes.size(), &got);
    // Shrinks the buffer to what was really read, or its unused zero bytes would pass for printer
    // data.
    bytes.resize(got);
    // A tail starts at a form feed, where a sheet starts.
    if (from > 0) {
      size_t feed = bytes.find('\f');
      bytes.erase(0, feed == std::string::npos ? bytes.size() : feed + 1);
    }
  }
  if (error.failed()) *missing = "LPT1 no se pudo leer.";
  return bytes;
}

}  // namespace

std::string PageText(const talview::Page& page) {
  talview::Printout one;
  one.pages.push_back(page);
  std::string text = talview::TextForm(one);
  // The text form starts each page with a rule of its own.
  size_t first_line = text.find('\n');
  return first_line == std::string::npos ? "" : text.substr(first_line + 1);
}

talview::Printout PagesOfRun(const talview::Printout& printout, const suite::RunRecord& run) {
  talview::Printout of_run;
  of_run.kind = printout.kind;
  Stamp start = StartOf(run);
  // Without a readable start no page can be tied to the run, so none is returned.
  if (start == kNoStamp) return of_run;
  int start_second = static_cast<int>(start % 100);
  // Starts past the end and moves back only at a page stamped at or after the start. If there is
  // no such page it stays there and the result is empty.
  size_t first = printout.pages.size();
  // The last page stamped before the start ends the earlier runs' paper.
  for (size_t i = printout.pages.size(); i-- > 0;) {
    std::string text = PageText(printout.pages[i]);
    Stamp stamp = printout.kind == talview::PrinterKind::kReceipt ? ReceiptStamp(text, start_second)
                                                                   : ReportStamp(text);
    if (stamp != kNoStamp && stamp < start) break;
    if (stamp != kNoStamp) first = i;
  }
  // Pages without a heading just before the run's first page are its
  // diagnostic lines.
  while (first > 0 && first < printout.pages.size()) {
    const talview::Page& before = printout.pages[first - 1];
    std::string text = PageText(before);
    // Only the presence of a stamp counts here, so both forms are tried and the receipt's seconds
    // can be 0.
    bool stamped = ReportStamp(text) != kNoStamp || ReceiptStamp(text, 0) != kNoStamp;
    if (stamped) break;
    --first;
  }
  of_run.pages.assign(printout.pages.begin() + static_cast<long>(first), printout.pages.end());
  return of_run;
}

DayPaper ReadDayPaper(suite::FileSystem& files, const suite::RunRecord& run) {
  DayPaper paper;
  std::string bytes = ReadTail(files, &paper.missing);
  if (bytes.empty()) {
    if (paper.missing.empty()) paper.missing = "LPT1 está vacío: la corrida no imprimió nada.";
    return paper;
  }
  talview::PrinterKind kind = talview::DetectPrinter(bytes);
  // Receipts are read one to a page, not as a whole roll, because PagesOfRun accepts or rejects
  // whole pages.
  talview::Printout all = kind == talview::PrinterKind::kReceipt ? talview::ReadReceiptPrinter(bytes, false)
                                                                 : talview::ReadLinePrinter(bytes, talview::Sheet{});
  paper.printout = PagesOfRun(all, run);
  if (paper.printout.pages.empty())
    paper.missing = "LPT1 no tiene páginas de la última corrida.";
  return paper;
}

}  // namespace talweb
