// What --help tells of TALSEN2 to TALSEN6, from the variant table.
#pragma once

#include "common/program_arguments.h"
#include "groups/variants.h"

namespace suite {

ProgramHelp GroupProgramHelp(const GroupVariant& variant);

}  // namespace suite
