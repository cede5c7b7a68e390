// TALCFG2: the operator's screen for PARAMT.QUE.
#include "common/exit_status.h"
#include "os/program_main.h"
#include "editors/talcfg2.h"

namespace {

// Names only the drive root, where TALCFG's help adds the network root, and lists no inventory
// files.
const suite::ProgramHelp kHelp = {
    "talcfg2",
    "The operator's screen for the parameters of TALSEN2 to TALSEN6: the queue\n"
    "copy, the company name, TALSEN6's server and the PLU prefix.\n",
    "  PARAMT.QUE   read, and records 1 and 2 replaced after the last field\n",
    suite::kDriveRootHelp,
    {suite::kExitNormal, suite::kExitFatal, suite::kExitUsage, suite::kExitSignalBase},
};

}  // namespace

// RunTalcfg2 is passed as a function, and the runner's result is the exit status.
int main(int argc, char** argv) {
  return suite::RunOnThisMachine(argc, argv, kHelp, suite::RunTalcfg2);
}
