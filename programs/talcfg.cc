// TALCFG: the operator's screen for PARAME.QUE.
#include "common/program_main.h"
#include "params/talcfg.h"

int main() { return suite::RunOnThisMachine(suite::RunTalcfg); }
