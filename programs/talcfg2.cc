// TALCFG2: the operator's screen for PARAMT.QUE.
#include "common/program_main.h"
#include "params/talcfg2.h"

int main() { return suite::RunOnThisMachine(suite::RunTalcfg2); }
