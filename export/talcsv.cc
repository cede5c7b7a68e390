/*
 * Turns a command line into CSV text or a workbook, and hands back the exit status and the text of
 * both output streams instead of printing them. RunTalcsv parses the arguments into a Request,
 * judges the run record, builds one ReportTable per table named and passes them to Judged, which
 * judges the record again and lets Written send them out. The session's files are the source,
 * while the file of -o goes to a separate file system. Parsing helpers return false with the
 * problem text set; trouble while reading the figures arrives as an exception and becomes a result
 * in RunTalcsv.
 */
#include "export/talcsv.h"

#include <cstring>

#include "common/command_options.h"
#include "common/cp437.h"
#include "common/exit_status.h"
#include "common/null_devices.h"
#include "common/run_record.h"
#include "common/trim_blanks.h"
#include "common/csv_format.h"
#include "export/where_used.h"
#include "export/work_exports.h"
#include "export/xlsx_workbook.h"
#include "groups/variants.h"

namespace suite {
namespace {

// Follows the problem on standard error after a usage error, and opens the text of --help on
// standard output.
const char kUsage[] =
    "usage: talcsv TABLE [--parcial] [--separador S] [--decimal D] [-o FILE]\n"
    "       talcsv TABLE... --xlsx -o FILE [--parcial]\n"
    "       talcsv [-h | --help | --version]\n"
    "TABLE: ventas | consumo [--selection NN] | origen CODE | grupos [--amounts]\n";

// Repeats rules that ParseOption, CheckCombination and RunTalcsv enforce, so a change to the
// separators, the pairings of tables or the statuses has to be made here as well.
const char kHelp[] =
    "Writes the figures of the last run in the working folder as CSV (RFC 4180,\n"
    "UTF-8, a header row, CR LF line ends) on standard output or into FILE, or as\n"
    "a workbook.\n"
    "\n"
    "  ventas     talsen's sales per concept and card, as \"VENTA DE PLUS POR TARJETA\"\n"
    "  consumo    talsen's consumption per ingredient and card in whole units, as\n"
    "             \"CONSUMO DE INSUMOS POR TARJETA\", with the whole and loose units\n"
    "             beside each figure when the report prints them; --selection NN\n"
    "             narrows it to selection NN (00: every ingredient); without it,\n"
    "             the selection of PARAME.QUE\n"
    "  origen CODE  where the consumption of ingredient CODE (seven digits, as the\n"
    "             report prints it) came from: per card the report counts, every\n"
    "             concept whose recipe reached it, one row per path (section and\n"
    "             line, compound and base recipe lines), with the quantity a unit\n"
    "             takes, the allowance as the consumption pass applied it, the\n"
    "             units sold and what they consumed, in every digit: a card's rows\n"
    "             add up to its figure of the report\n"
    "  grupos     the PLU list of talsen2 to talsen6 with their group columns;\n"
    "             --amounts adds talsen6's amounts\n"
    "\n"
    "Only what the report counts is written: values above 0 (the others are left\n"
    "empty), the rows the report lists, totals of those values. Each card or group\n"
    "of TARJET.VTA has its column, headed by its code; free entries have none.\n"
    "\n"
    "CSV: commas and a decimal point, which every spreadsheet reads whatever its\n"
    "language; text fields quoted (a spreadsheet told to take quoted fields as\n"
    "text keeps codes such as 00101 whole), numbers not. A text that begins with\n"
    "=, +, -, @, a tab or a carriage return gets an apostrophe before it, so that\n"
    "no spreadsheet takes it for a formula.\n"
    "  --separador S  the field separator: , (the default), ; or tab\n"
    "  --decimal D    the decimal sign of the figures: . (the default) or ,\n"
    "                 (with --separador ;), for a spreadsheet set to a decimal\n"
    "                 comma, which reads 1.374 as 1374\n"
    "  -o, --output FILE  writes FILE (replaced whole) instead of standard output\n"
    "\n"
    "  --xlsx     writes a workbook into the FILE of -o, one sheet per TABLE named\n"
    "             (the tables of one run: ventas, consumo and origen, or grupos):\n"
    "             the company, the day and the run above a bold, frozen heading,\n"
    "             codes as text cells, figures as number cells; never a formula\n"
    "\n"
    "The figures are written only when the run record TALRUN.VTA says that the\n"
    "last run ended with them whole: status 0, or 4 (the whole of the old\n"
    "VENTAS.QUE counted when the queue copy failed; a note on standard error says\n"
    "so). Those of a run that has not ended (still going, or killed), that stopped\n"
    "on a signal or the error line, could not write its index (3) or counted no\n"
    "sales (5), and those of a folder without a record, are refused with status 1:\n"
    "  --parcial  writes them anyway, marked: a first CSV record PARCIAL with how\n"
    "             the run ended, then the header row and the table (in a workbook,\n"
    "             a line PARCIAL above each table)\n"
    "\n"
    "Options may come before or after the tables, as --name VALUE or\n"
    "--name=VALUE; -- ends them.\n"
    "\n"
    "Files in the working folder (read, never written):\n"
    "  TALRUN.VTA   the run record: how the last run ended\n"
    "  VTAPLU.VTA, TARJET.VTA, VTAINS.VTA   the work files of the last run\n"
    "  KALDER.PRU   and the inventory files it names (ventas, consumo, origen)\n"
    "  ASC-B, PARAMT.QUE   the PLU list and its prefix (grupos)\n"
    "  PARAME.QUE   the selection and the form of the figures (consumo)\n"
    "\n"
    "Exit status:\n"
    "  0      the table was written\n"
    "  1      the folder holds no result of a run, the last run did not end with\n"
    "         whole figures (without --parcial), a file could not be read, the\n"
    "         recipes no longer give the consumption of VTAINS.VTA (origen), or\n"
    "         the output could not be written\n"
    "  2      usage error, or work files of the other programs: talsen's\n"
    "         VTAPLU.VTA for grupos, a group program's for ventas, consumo or\n"
    "         origen\n";

// The letter is the short form, 0 where there is none, and true marks an option that takes a
// value. ParseOption compares these long names and passes over one it does not know, so a new
// entry without a branch there has no effect.
const std::vector<OptionSpec> kOptions = {
    {"help", 'h', false},      {"version", 0, false},   {"output", 'o', true},
    {"xlsx", 0, false},        {"separador", 0, true},  {"decimal", 0, true},
    {"selection", 0, true},    {"amounts", 0, false},   {"parcial", 0, false},
};

// Table and code together tell one request from another; the code stays empty except for origen.
struct TableRequest {
  std::string table;  // ventas, consumo, origen, grupos
  std::string code;   // of origen
};

// Filled piece by piece by ParseTables and ParseOption; its parts are known to agree only after
// CheckCombination has passed.
struct Request {
  std::vector<TableRequest> tables;
  // Stays as it is when --selection is not given, which leaves the choice to PARAME.QUE.
  int selection = kSelectionOfParameters;
  bool amounts = false;
  bool partial = false;  // the figures of a run that did not end whole, marked
  bool xlsx = false;
  std::string output;  // "" for standard output
  CsvStyle style;
};

// A selection as TALCFG takes it, one or two digits, up to the 20 flags an
// ingredient has.
bool ParseSelection(const std::string& text, int* selection) {
  // With one or two characters, all digits, stoi can neither throw nor overflow: "7" and "07" both
  // give 7.
  if (text.empty() || text.size() > 2) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *selection = std::stoi(text);
  // 20 passes; 21 is refused although it is already stored, so a caller must not use the number
  // after false.
  return *selection <= 20;
}

// The tables named, in order; false with the problem.
bool ParseTables(const std::vector<std::string>& operands, Request* r, std::string* problem) {
  // Counts by index because origen takes the operand after it as well: "origen 1234567 ventas" is
  // three operands but two requests.
  for (size_t i = 0; i < operands.size(); ++i) {
    TableRequest t{operands[i], ""};
    if (t.table == "origen") {
      if (i + 1 >= operands.size()) {
        *problem = "origen needs the code of an ingredient";
        return false;
      }
      // Whatever follows origen is taken as its code, so "origen ventas" fails for its code and is
      // not read as two tables.
      t.code = operands[++i];
      if (!IsIngredientCode(t.code)) {
        *problem = "origen takes the code of an ingredient: seven digits, the first 1, 2 or 3";
        return false;
      }
    } else if (t.table != "ventas" && t.table != "consumo" && t.table != "grupos") {
      *problem = "unknown table '" + t.table + "'";
      return false;
    }
    // The code counts in the comparison, so a workbook can hold origen for two ingredients, but
    // not twice for the same one.
    for (const TableRequest& earlier : r->tables) {
      if (earlier.table == t.table && earlier.code == t.code) {
        *problem = t.table + " is named twice";
        return false;
      }
    }
    r->tables.push_back(t);
  }
  if (r->tables.empty()) {
    *problem = "which table? ventas, consumo, origen or grupos";
    return false;
  }
  return true;
}

bool Names(const Request& r, const std::string& table) {
  for (const TableRequest& t : r.tables)
    if (t.table == table) return true;
  return false;
}

// Judges each value by itself and leaves what must fit together to CheckCombination, so that the
// order of the options does not matter.
bool ParseOption(const GivenOption& o, Request* r, std::string* problem) {
  if (o.name == "selection") {
    if (!ParseSelection(o.value, &r->selection)) {
      *problem = "--selection takes a selection of two digits, 00 to 20";
      return false;
    }
  } else if (o.name == "separador") {
    if (o.value != "," && o.value != ";" && o.value != "tab" && o.value != "\t") {
      *problem = "--separador takes , ; or tab";
      return false;
    }
    // The word tab and a real tab character both end up here as the same separator.
    r->style.separator = o.value == "," ? ',' : o.value == ";" ? ';' : '\t';
  } else if (o.name == "decimal") {
    if (o.value != "." && o.value != ",") {
      *problem = "--decimal takes . or ,";
      return false;
    }
    r->style.decimal = o.value[0];
  } else if (o.name == "output") {
    // An empty name in the request stands for standard output, so an empty value let through would
    // silently send the table there.
    if (o.value.empty()) {
      *problem = "--output needs a file name";
      return false;
    }
    r->output = o.value;
  } else if (o.name == "amounts") {
    r->amounts = true;
  } else if (o.name == "parcial") {
    r->partial = true;
  } else if (o.name == "xlsx") {
    r->xlsx = true;
  }
  return true;
}

// What the options ask of the tables, checked against them.
bool CheckCombination(const Request& r, const CommandLine& line, std::string* problem) {
  auto fail = [problem](const std::string& text) {
    *problem = text;
    return false;
  };
  // Asks the command line and not the request, which does not keep whether the selection was typed
  // or left at its default.
  if (HasOption(line, "selection") && !Names(r, "consumo")) return fail("--selection goes with consumo");
  if (r.amounts && !Names(r, "grupos")) return fail("--amounts goes with grupos");
  // Stands before the workbook branch so that it holds for --xlsx too, where several tables are
  // otherwise allowed.
  if (Names(r, "grupos") && r.tables.size() > 1)
    return fail("grupos is the table of talsen2 to talsen6, the others talsen's: name it alone");
  if (r.xlsx) {
    if (r.output.empty()) return fail("--xlsx writes a file: name it with -o FILE");
    // Even "--decimal ." is refused here, though it only names the default, because the question
    // is whether the option was given.
    if (HasOption(line, "separador") || HasOption(line, "decimal"))
      return fail("--separador and --decimal shape the CSV, not the workbook");
    // Leaves before the CSV rules: a workbook may hold several tables and has no separator to
    // clash with.
    return true;
  }
  if (r.tables.size() > 1) return fail("a CSV holds one table: name one, or write a workbook with --xlsx");
  // With a comma for both, 1.5 would be written 1,5 and read as two fields.
  if (r.style.decimal == r.style.separator) return fail("--decimal , needs another separator: --separador ;");
  return true;
}

// The tables come first and the combinations last, since those need the complete request; the
// first problem found is the one reported.
bool ParseRequest(const CommandLine& line, Request* r, std::string* problem) {
  if (!ParseTables(line.operands, r, problem)) return false;
  for (const GivenOption& o : line.options)
    if (!ParseOption(o, r, problem)) return false;
  return CheckCombination(*r, line, problem);
}

// Used once a ProgramEnd has been caught, when the error handler's message stands on this line of
// the console.
std::string FatalLine(Session& s) {
  return TrimBlanks(Cp437ToUtf8(s.console.Text(23)), TrimEnds::kTrailing);
}

// The last return takes grupos without asking, as ParseTables lets only four names through; a new
// table needs a branch here, or it would be exported as grupos.
ReportTable Export(Session& s, const Request& request, const TableRequest& t) {
  if (t.table == "ventas") return SalesTable(s);
  if (t.table == "consumo") return ConsumptionTable(s, request.selection);
  if (t.table == "origen") return WhereUsedTable(s, t.code);
  return GroupsTable(s, request.amounts);
}

// Shared by the refusal before the figures are read and the one after, so both give the same
// status and wording.
TalcsvResult NotWhole(const RunVerdict& verdict) {
  return TalcsvResult{kExitFatal, "",
                      "talcsv: not the figures of a whole run: " + verdict.account +
                          "; with --parcial they are written marked as partial\n"};
}

// The day of the figures, as the queue holds it (MMDDYY), for a reader.
std::string QueueDay(const std::string& mmddyy) {
  // "053124" becomes 31/05/24; a text of another length is passed on unchanged, so that substr is
  // not asked for parts that are missing.
  if (mmddyy.size() != 6) return mmddyy;
  return mmddyy.substr(2, 2) + "/" + mmddyy.substr(0, 2) + "/" + mmddyy.substr(4, 2);
}

// The title of the group program that ran, as its report prints it.
std::string GroupTitle(const std::string& program, const std::string& otherwise) {
  // The two arrays are matched by position, so their order and the 5 of the loop must change
  // together. A program not among them keeps the title the table came with.
  const GroupVariant* variants[] = {&kTalsen2, &kTalsen3, &kTalsen4, &kTalsen5, &kTalsen6};
  const char* names[] = {"TALSEN2", "TALSEN3", "TALSEN4", "TALSEN5", "TALSEN6"};
  for (size_t i = 0; i < 5; ++i)
    if (program == names[i]) return TrimBlanks(variants[i]->report_title, TrimEnds::kBoth);
  return otherwise;
}

// What the workbook says of the run above each table.
void AddRunLines(std::vector<ReportTable>& tables, const RunVerdict& verdict, bool partial) {
  for (ReportTable& t : tables) {
    if (t.sheet == "GRUPOS") t.title = GroupTitle(verdict.record.program, t.title);
    // After the company, before what the table is about.
    auto at = t.about.begin() + (t.about.empty() ? 0 : 1);
    // The place is taken anew from insert, since inserting can move the vector's storage. The day
    // then goes in at that same place and pushes the run line down: company, FECHA, CORRIDA or
    // PARCIAL, then the rest. An empty list simply starts with these lines.
    at = t.about.insert(at, {partial ? "PARCIAL" : "CORRIDA", verdict.account});
    if (!verdict.record.queue_date.empty()) t.about.insert(at, {"FECHA", QueueDay(verdict.record.queue_date)});
  }
}

// A system error of 0 means the failure carries no cause that strerror could name.
std::string Reason(const FileError& e) {
  return e.system_error != 0 ? std::strerror(e.system_error) : "it cannot be written here";
}

// The tables where the request sends them.
TalcsvResult Written(const Request& r, FileSystem& outputs, std::vector<ReportTable>& tables,
                     const RunVerdict& verdict, bool partial, std::string note) {
  if (r.xlsx) {
    // Has to come before the workbook is written, as it changes the tables themselves; in the CSV
    // only partial figures get a line about the run.
    AddRunLines(tables, verdict, partial);
    // An empty string means the workbook was written; anything else is the reason it was not.
    std::string failure = WriteWorkbook(outputs, r.output, tables);
    if (!failure.empty()) return TalcsvResult{kExitFatal, "", "talcsv: cannot write " + r.output + ": " + failure + "\n"};
    return TalcsvResult{0, "", note};
  }
  std::string csv;
  // Goes in before the header row, in the same style as the table, so that the whole output has
  // one separator.
  if (partial) AppendCsvCells(csv, {TableCell::Text("PARCIAL"), TableCell::Text(verdict.account)}, r.style);
  // CheckCombination has seen to it that a CSV request holds exactly one table, so the front one
  // is all there is.
  AppendCsvTable(csv, tables.front(), r.style);
  if (r.output.empty()) return TalcsvResult{0, csv, note};
  FileError e = outputs.ReplaceWhole(r.output, csv);
  if (e.failed()) return TalcsvResult{kExitFatal, "", "talcsv: cannot write " + r.output + ": " + Reason(e) + "\n"};
  // The CSV is in the file now, so standard output stays empty; the note still goes to standard
  // error, with status 0.
  return TalcsvResult{0, "", note};
}

// The tables as the run record lets them out: the record is read before
// the figures and after them, so that a run that started in between is
// seen.
TalcsvResult Judged(Session& s, const Request& request, FileSystem& outputs, const RunVerdict& before,
                    std::vector<ReportTable> tables) {
  RunVerdict verdict = JudgeRunRecord(*s.env.files);
  // Compares the bytes and not the verdicts: a second run that also ended whole would look just as
  // good, yet the tables could mix figures of both runs.
  if (verdict.bytes != before.bytes) {
    // From here a changed record is treated like a run that did not end whole: refused, or written
    // as partial with --parcial.
    verdict.whole = false;
    verdict.account = "a run started while talcsv read the figures: " + verdict.account;
  }
  if (verdict.whole) {
    // Whole, but of the queue an earlier copy left: the operator hears of it.
    bool stale = verdict.record.exit_status == kExitStaleQueue;
    // Passes false even when --parcial was given, so whole figures are not marked as partial.
    return Written(request, outputs, tables, verdict, false, stale ? "talcsv: note: " + verdict.account + "\n" : "");
  }
  // Also reached by a folder without a record, which RunTalcsv lets through until its figures have
  // been read.
  if (!request.partial) return NotWhole(verdict);
  return Written(request, outputs, tables, verdict, true, "talcsv: partial figures: " + verdict.account + "\n");
}

}  // namespace

TalcsvResult RunTalcsv(Session& s, const std::vector<std::string>& arguments, FileSystem& outputs) {
  CommandLine line;
  std::string problem;
  Request request;
  // The outcome is kept and not acted on yet, so that "talcsv nonsense --help" still gets the help
  // instead of a usage error.
  bool parsed = ParseCommandLine(arguments, kOptions, &line, &problem);
  // --help and --version answer wherever they stand, and touch no file.
  if (parsed && HasOption(line, "help")) return TalcsvResult{0, std::string(kUsage) + "\n" + kHelp, ""};
  if (parsed && HasOption(line, "version")) return TalcsvResult{0, std::string("talcsv ") + TARVO_VERSION + "\n", ""};
  // ParseRequest is skipped when the command line itself failed, which keeps the first problem in
  // place for the message.
  if (!parsed || !ParseRequest(line, &request, &problem))
    return TalcsvResult{kExitUsage, "", "talcsv: " + problem + "\n" + kUsage};
  try {
    // A record that says the figures are not whole is refused before they
    // are read: work files a run left half-written may not even have their
    // layout. Without a record, the figures are looked for first, so that a
    // folder where no run ever was says which file it lacks.
    RunVerdict before = JudgeRunRecord(*s.env.files);
    if (before.found && !before.whole && !request.partial) return NotWhole(before);
    std::vector<ReportTable> tables;
    // Every table is built before any is written, so an exception on a later one leaves no output
    // file behind.
    for (const TableRequest& t : request.tables) tables.push_back(Export(s, request, t));
    return Judged(s, request, outputs, before, std::move(tables));
  } catch (const ExportRefused& refused) {
    // The exporter picks the status, which lets work files of the wrong programs end with 2 while
    // other refusals end with 1.
    return TalcsvResult{refused.status, "", "talcsv: " + refused.message + "\n"};
  } catch (const ProgramEnd& end) {
    // A file that could not be read: the error handler's line says which
    // error it was.
    return TalcsvResult{end.exit_code, "", "talcsv: " + FatalLine(s) + "\n"};
  }
}

TalcsvResult RunTalcsv(Session& s, const std::vector<std::string>& arguments) {
  // A CSV for standard output does not touch this file system, so only requests with -o notice the
  // difference.
  NoFiles nowhere;
  return RunTalcsv(s, arguments, nowhere);
}

}  // namespace suite
