// TALSEN: adds up the day's sales per PLU and card, prints them, and turns
// them through the recipes into the consumption of every ingredient.
#pragma once

#include "common/session.h"

namespace suite {

void RunTalsen(Session& s);

}  // namespace suite
