// TALNEW2: writes the default parameter file in the working directory.
#include "common/exit_status.h"
#include "os/initialiser_main.h"
#include "params/initialisers.h"

namespace {

const suite::ProgramHelp kHelp = {
    "talnew2",
    "Writes the parameter file of TALSEN2 to TALSEN6 with its defaults: copy\n"
    "the queue, no company name, the server \"Servidor\", no PLU prefix.\n",
    "  PARAMT.QUE   records 1 and 2 replaced whole; later records are kept\n",
    "",
    {suite::kExitNormal, suite::kExitFatal, suite::kExitUsage},
};

}  // namespace

int main(int argc, char** argv) {
  return suite::RunInitialiser(argc, argv, kHelp, suite::WriteGroupDefaults);
}
