// TALSEN4: sales per PLU and terminal.
#include "common/program_main.h"
#include "groups/group_run.h"

namespace {

void Run(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen4); }

}  // namespace

int main() { return suite::RunOnThisMachine(Run); }
