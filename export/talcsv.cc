#include "export/talcsv.h"

#include "common/cp437.h"
#include "common/exit_status.h"
#include "common/trim_blanks.h"
#include "export/work_exports.h"

namespace suite {
namespace {

const char kUsage[] =
    "usage: talcsv ventas | consumo [--selection NN] | grupos [--amounts]\n"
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
    "Files in the working folder (read, never written):\n"
    "  VTAPLU.VTA, TARJET.VTA, VTAINS.VTA   the work files of the last run\n"
    "  KALDER.PRU   and the inventory files it names (ventas, consumo)\n"
    "  ASC-B, PARAMT.QUE   the PLU list and its prefix (grupos)\n"
    "  PARAME.QUE   the selection (consumo)\n"
    "\n"
    "Exit status:\n"
    "  0      the table was written\n"
    "  1      the folder holds no result of a run, or a file could not be read\n"
    "  2      usage error, or work files of the other programs: talsen's\n"
    "         VTAPLU.VTA for grupos, a group program's for ventas or consumo\n";

struct Request {
  std::string table;
  int selection = kSelectionOfParameters;
  bool amounts = false;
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
    if (request.table == "ventas") result.out = ExportSales(s);
    if (request.table == "consumo") result.out = ExportConsumption(s, request.selection);
    if (request.table == "grupos") result.out = ExportGroups(s, request.amounts);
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
