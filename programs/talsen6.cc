// TALSEN6: sales per PLU and point of sale, on receipts.
#include "os/program_main.h"
#include "groups/group_help.h"
#include "groups/group_run.h"

namespace {

void Run(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen6); }

}  // namespace

int main(int argc, char** argv) {
  return suite::RunOnThisMachine(argc, argv, suite::GroupProgramHelp(suite::kTalsen6), Run);
}
