// The run sequence of TALSEN2 to TALSEN6, one body over the variant table.
#pragma once

#include <string>
#include <vector>

#include "common/session.h"
#include "groups/variants.h"

namespace suite {

void RunGroupProgram(Session& s, const GroupVariant& variant);

// TALSEN6's three copies from the point-of-sale server's share \C\POS\.
std::vector<std::string> ServerCopyCommands(const std::string& server);

extern const char* const kPluListBatch;  // PLUPRU.BAT

}  // namespace suite
