// TALCFG: the operator's screen for PARAME.QUE.
#include "common/exit_status.h"
#include "os/program_main.h"
#include "editors/talcfg.h"

namespace {

// Nothing ties this text to what RunTalcfg does, so a change to its files or exit statuses must be
// repeated here by hand.
const suite::ProgramHelp kHelp = {
    "talcfg",
    "The operator's screen for TALSEN's parameters: which reports it prints,\n"
    "whole/loose or decimal figures, the queue copy and the selection.\n",
    "  PARAME.QUE   read, and record 1 replaced after the last field\n"
    "  KALDER.PRU   the inventory files, read for the company and selection names\n",
    std::string(suite::kDriveRootHelp) + suite::kNetworkRootHelp,
    {suite::kExitNormal, suite::kExitFatal, suite::kExitUsage, suite::kExitSignalBase},
};

}  // namespace

// RunTalcfg is handed over, not called here; the value returned becomes the exit status.
int main(int argc, char** argv) {
  return suite::RunOnThisMachine(argc, argv, kHelp, suite::RunTalcfg);
}
