/*
 * Builds the --help content of one group program from its variant entry, without touching the
 * session or the disk. The receipts flag chooses between the receipt and the wide-report wording,
 * and the grouping kind supplies one phrase of the purpose.
 */
#include "groups/group_help.h"

#include <cctype>

#include "common/exit_status.h"

namespace suite {
namespace {

const char* GroupText(GroupKind kind) {
  switch (kind) {
    case GroupKind::kCard: return "card";
    case GroupKind::kSecondCard: return "second card";
    case GroupKind::kTerminal: return "terminal";
    case GroupKind::kLocation: return "location";
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler that checks
  // enum switches can report a kind left out.
  return "";
}

}  // namespace

ProgramHelp GroupProgramHelp(const GroupVariant& variant) {
  ProgramHelp help;
  // "TalSen2" becomes "talsen2"; the cast is needed because tolower is undefined for negative char
  // values.
  for (const char* c = variant.program_title; *c != '\0'; ++c)
    help.name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  help.purpose = std::string("Runs PLUPRU.BAT, which leaves the PLU list ASC-B, adds up the sales of every\n") +
                 "PLU per " + GroupText(variant.groups_by) + " from the queue and prints " +
                 (variant.receipts ? "one receipt per point of sale\non the 40-column receipt printer.\n"
                                   : "the 136-column group report.\n");
  // File names are literals here, so a change to what RunSteps opens or copies must be repeated in
  // this text.
  help.files = std::string("  PLUPRU.BAT   the installation's batch file (here or on PATH), run first\n") +
               "  ASC-B        the PLU list it leaves (read)\n"
               "  PARAMT.QUE   the parameters (read)\n" +
               (variant.receipts
                    ? "  VENTAS.QUE   the working copy of the queue, copied from the server's\n"
                      "               \\C\\POS\\ORDER.QUE when asked, with POS-B and POS-B.XXX\n"
                    : "  ORDER.QUE    the point of sale's queue, copied over VENTAS.QUE when asked\n"
                      "  VENTAS.QUE   the working copy of the queue (read)\n") +
               "  VTAPLU.VTA, TARJET.VTA, 053PLC.VTA   work files (rewritten)\n"
               "  TALRUN.VTA   the run record: running, or how the run ended (rewritten)\n"
               "  LPT1         the printer (appended to)\n";
  // Only the receipts variant copies from a server path, so only it lists the network root.
  help.settings = std::string(kSearchPathHelp) + kDriveRootHelp +
                  (variant.receipts ? kNetworkRootHelp : "") + kPrinterTimeoutHelp;
  // kExitSignalBase stands for a range: a stopped run returns it plus the signal's number.
  help.exit_statuses = {kExitNormal,     kExitFatal,       kExitUsage,
                        kExitStaleQueue, kExitNoQueueDate, kExitSignalBase};
  return help;
}

}  // namespace suite
