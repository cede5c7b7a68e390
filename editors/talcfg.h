// TALCFG: the operator's screen for PARAME.QUE, four yes/no flags and the
// selection, edited in a fixed cycle with the list of selection names.
#pragma once

#include "common/session.h"

namespace suite {

void RunTalcfg(Session& s);

}  // namespace suite
