// The report "VENTA DE PLUS POR TARJETA": every concept that sold, with its
// quantity per card slot and its total, then the totals per card slot.
#pragma once

#include <string>

#include "audit/concepts.h"
#include "audit/sales.h"

namespace suite {

// True when a page was printed. `lines_on_sheet` are the lines already on
// the sheet where page 1 starts.
bool PrintSalesReport(Session& s, const std::string& company, const ConceptDirectory& concepts,
                      SalesFiles files, int lines_on_sheet);

}  // namespace suite
