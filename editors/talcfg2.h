// TALCFG2: the operator's screen for PARAMT.QUE: the copy flag, the company
// name, the server of TALSEN6 and the PLU prefix.
#pragma once

#include "common/session.h"

namespace suite {

void RunTalcfg2(Session& s);

}  // namespace suite
