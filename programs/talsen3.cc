// TALSEN3: sales per PLU and second card.
#include "common/program_main.h"
#include "groups/group_run.h"

namespace {

void Run(suite::Session& s) { suite::RunGroupProgram(s, suite::kTalsen3); }

}  // namespace

int main() { return suite::RunOnThisMachine(Run); }
