// TALSEN: sales per PLU and card, and the ingredient consumption they mean.
#include "audit/talsen.h"
#include "common/program_main.h"

int main() { return suite::RunOnThisMachine(suite::RunTalsen); }
