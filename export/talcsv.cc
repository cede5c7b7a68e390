#include "export/talcsv.h"

#include "common/cp437.h"
#include "common/exit_status.h"
#include "common/run_record.h"
#include "common/trim_blanks.h"
#include "common/csv_format.h"
#include "export/work_exports.h"

namespace suite {
namespace {

const char kUsage[] =
    "usage: talcsv (ventas | consumo [--selection NN] | grupos [--amounts]) [--parcial]\n"
    "       talcsv [--help | --version]\n";

const char kHelp[] =
    "Writes the figures of the last run in the working folder as CSV (RFC 4180,\n"
    "UTF-8, a header row, CR LF line ends) on standard output.\n"
    "\n"
    "  ventas     talsen's sales per concept and card, as \"VENTA DE PLUS POR TARJETA\"\n"
    "  consumo    talsen's consumption per ingredient and card in whole units, as\n"
    "             \"CONSUMO DE INSUMOS POR TARJETA\"; --selection NN narrows it to\n"
    "             selection NN (00: every ingredient); without it, the selection of\n"
    "             PARAME.QUE\n"
    "  grupos     the PLU list of talsen2 to talsen6 with the ten group columns;\n"
    "             --amounts adds talsen6's amounts\n"
    "\n"
    "Only what the report counts is written: values above 0 (the others are left\n"
    "empty), the rows the report lists, totals of those values.\n"
    "\n"
    "The figures are written only when the run record TALRUN.VTA says that the\n"
    "last run ended with them whole: status 0, or 4 (the whole of the old\n"
    "VENTAS.QUE counted when the queue copy failed; a note on standard error says\n"
    "so). Those of a run that has not ended (still going, or killed), that stopped\n"
    "on a signal or the error line, could not write its index (3) or counted no\n"
    "sales (5), and those of a folder without a record, are refused with status 1:\n"
    "  --parcial  writes them anyway, marked: a first CSV record PARCIAL with how\n"
    "             the run ended, then the header row and the table\n"
    "\n"
    "Files in the working folder (read, never written):\n"
    "  TALRUN.VTA   the run record: how the last run ended\n"
    "  VTAPLU.VTA, TARJET.VTA, VTAINS.VTA   the work files of the last run\n"
    "  KALDER.PRU   and the inventory files it names (ventas, consumo)\n"
    "  ASC-B, PARAMT.QUE   the PLU list and its prefix (grupos)\n"
    "  PARAME.QUE   the selection (consumo)\n"
    "\n"
    "Exit status:\n"
    "  0      the table was written\n"
    "  1      the folder holds no result of a run, the last run did not end with\n"
    "         whole figures (without --parcial), or a file could not be read\n"
    "  2      usage error, or work files of the other programs: talsen's\n"
    "         VTAPLU.VTA for grupos, a group program's for ventas or consumo\n";

struct Request {
  std::string table;
  int selection = kSelectionOfParameters;
  bool amounts = false;
  bool partial = false;  // the figures of a run that did not end whole, marked
};

// A selection as TALCFG takes it, one or two digits, up to the 20 flags an
// ingredient has.
bool ParseSelection(const std::string& text, int* selection) {
  if (text.empty() || text.size() > 2) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *selection = std::stoi(text);
  return *selection <= 20;
}

// The request, or "" in *problem when the arguments make none.
bool ParseRequest(const std::vector<std::string>& args, Request* r, std::string* problem) {
  if (args.empty()) {
    *problem = "which table? ventas, consumo or grupos";
    return false;
  }
  r->table = args[0];
  if (r->table != "ventas" && r->table != "consumo" && r->table != "grupos") {
    *problem = "unknown table '" + r->table + "'";
    return false;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--selection" && r->table == "consumo" && i + 1 < args.size()) {
      if (!ParseSelection(args[++i], &r->selection)) {
        *problem = "--selection takes a selection of two digits, 00 to 20";
        return false;
      }
    } else if (a == "--amounts" && r->table == "grupos") {
      r->amounts = true;
    } else if (a == "--parcial") {
      r->partial = true;
    } else {
      *problem = "'" + a + "' does not go with " + r->table;
      return false;
    }
  }
  return true;
}

std::string FatalLine(Session& s) {
  return TrimBlanks(Cp437ToUtf8(s.console.Text(23)), TrimEnds::kTrailing);
}

std::string Export(Session& s, const Request& request) {
  if (request.table == "ventas") return ExportSales(s);
  if (request.table == "consumo") return ExportConsumption(s, request.selection);
  return ExportGroups(s, request.amounts);
}

TalcsvResult NotWhole(const RunVerdict& verdict) {
  return TalcsvResult{kExitFatal, "",
                      "talcsv: not the figures of a whole run: " + verdict.account +
                          "; with --parcial they are written marked as partial\n"};
}

// The table as the run record lets it out: the record is read before the
// figures and after them, so that a run that started in between is seen.
TalcsvResult Judged(Session& s, const Request& request, const RunVerdict& before, std::string table) {
  RunVerdict verdict = JudgeRunRecord(*s.env.files);
  if (verdict.bytes != before.bytes) {
    verdict.whole = false;
    verdict.account = "a run started while talcsv read the figures: " + verdict.account;
  }
  if (verdict.whole) {
    // Whole, but of the queue an earlier copy left: the operator hears of it.
    bool stale = verdict.record.exit_status == kExitStaleQueue;
    return TalcsvResult{0, table, stale ? "talcsv: note: " + verdict.account + "\n" : ""};
  }
  if (!request.partial) return NotWhole(verdict);
  std::string marked;
  AppendCsvRecord(marked, {"PARCIAL", verdict.account});
  return TalcsvResult{0, marked + table, "talcsv: partial figures: " + verdict.account + "\n"};
}

}  // namespace

TalcsvResult RunTalcsv(Session& s, const std::vector<std::string>& arguments) {
  TalcsvResult result;
  if (arguments.size() == 1 && arguments[0] == "--help") {
    result.out = std::string(kUsage) + "\n" + kHelp;
    return result;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    result.out = std::string("talcsv ") + TARVO_VERSION + "\n";
    return result;
  }
  Request request;
  std::string problem;
  if (!ParseRequest(arguments, &request, &problem)) {
    result.status = kExitUsage;
    result.error = "talcsv: " + problem + "\n" + kUsage;
    return result;
  }
  try {
    // A record that says the figures are not whole is refused before they
    // are read: work files a run left half-written may not even have their
    // layout. Without a record, the figures are looked for first, so that a
    // folder where no run ever was says which file it lacks.
    RunVerdict before = JudgeRunRecord(*s.env.files);
    if (before.found && !before.whole && !request.partial) return NotWhole(before);
    result = Judged(s, request, before, Export(s, request));
  } catch (const ExportRefused& refused) {
    result = TalcsvResult{refused.status, "", "talcsv: " + refused.message + "\n"};
  } catch (const ProgramEnd& end) {
    // A file that could not be read: the error handler's line says which
    // error it was.
    result = TalcsvResult{end.exit_code, "", "talcsv: " + FatalLine(s) + "\n"};
  }
  return result;
}

}  // namespace suite
