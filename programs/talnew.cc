// TALNEW: writes the default parameter file in the working directory.
#include "common/exit_status.h"
#include "os/initialiser_main.h"
#include "params/initialisers.h"

namespace {

const suite::ProgramHelp kHelp = {
    "talnew",
    "Writes TALSEN's parameter file with its defaults: print the sales report\n"
    "and the consumption, whole and loose figures, copy the queue.\n",
    "  PARAME.QUE   record 1 replaced whole; later records are kept\n",
    "",
    {suite::kExitNormal, suite::kExitFatal, suite::kExitUsage},
};

}  // namespace

int main(int argc, char** argv) {
  return suite::RunInitialiser(argc, argv, kHelp, suite::WriteAuditDefaults);
}
