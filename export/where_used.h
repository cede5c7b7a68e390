// Where an ingredient's consumption came from (talcsv origen CODE): for the
// last run of TALSEN, every concept whose recipe reached the ingredient,
// per card, one row per path of the recipe (the concept's section and line,
// the compound and base recipe lines below it), with the quantity one unit
// takes along the path, the allowance as the consumption pass applied it,
// the units sold on the card and what they consumed.
//
// The recipes are expanded by the consumption pass's own walk, in its
// order, and only the cards the consumption report counts for the
// ingredient (a figure above 0) have rows: the consumption of a card's rows,
// added up in order, is the card's figure of VTAINS.VTA to the last bit, and
// so the report's figure. When the work file holds anything else (the
// recipes changed after the run, or its consumption pass was stopped) the
// table is refused.
#pragma once

#include <string>

#include "common/session.h"
#include "common/report_table.h"

namespace suite {

// An ingredient code as the reports print it: seven digits, the first 1, 2
// or 3.
bool IsIngredientCode(const std::string& code);

ReportTable WhereUsedTable(Session& s, const std::string& code);

}  // namespace suite
