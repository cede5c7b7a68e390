// TALSEN: sales per PLU and card, and the ingredient consumption they mean.
#include "audit/talsen.h"
#include "common/exit_status.h"
#include "os/program_main.h"

namespace {

// The statuses are listed by hand: a new way for RunTalsen to end needs its status added here, or
// the help will not tell it. The file list likewise has to follow what the run reads and rewrites.
// The first of the three setting texts is made a std::string so that + joins them.
const suite::ProgramHelp kHelp = {
    "talsen",
    "Adds up the sales of every PLU per card from the queue and prints \"VENTA DE\n"
    "PLUS POR TARJETA\"; expands them through the recipes of the inventory files\n"
    "and prints \"CONSUMO DE INSUMOS POR TARJETA\", as PARAME.QUE says.\n",
    "  PARAME.QUE   the parameters (read)\n"
    "  KALDER.PRU   and the inventory files it names (read, never written)\n"
    "  ORDER.QUE    the point of sale's queue, copied over VENTAS.QUE when asked\n"
    "  VENTAS.QUE   the working copy of the queue (read)\n"
    "  050PLC.VTA, VTAPLU.VTA, TARJET.VTA, VTAINS.VTA   work files (rewritten)\n"
    "  TALRUN.VTA   the run record: running, or how the run ended (rewritten)\n"
    "  LPT1         the printer (appended to)\n",
    std::string(suite::kDriveRootHelp) + suite::kNetworkRootHelp + suite::kPrinterTimeoutHelp,
    {suite::kExitNormal, suite::kExitFatal, suite::kExitUsage, suite::kExitSortFailed,
     suite::kExitStaleQueue, suite::kExitNoQueueDate, suite::kExitSignalBase},
};

}  // namespace

int main(int argc, char** argv) {
  // The arguments and the help go along with the run itself, so this main handles neither.
  return suite::RunOnThisMachine(argc, argv, kHelp, suite::RunTalsen);
}
