// TALSEN2: sales per PLU and card.
#include "common/program_main.h"
#include "groups/group_run.h"

namespace {

void Run(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen2); }

}  // namespace

int main() { return suite::RunOnThisMachine(Run); }
