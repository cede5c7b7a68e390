// TALSEN4: sales per PLU and terminal.
#include "os/program_main.h"
#include "groups/group_help.h"
#include "groups/group_run.h"

namespace {

void Run(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen4); }

}  // namespace

int main(int argc, char** argv) {
  return suite::RunOnThisMachine(argc, argv, suite::GroupProgramHelp(suite::kTalsen4), Run);
}
