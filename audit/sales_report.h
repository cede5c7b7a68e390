// The report "VENTA DE PLUS POR TARJETA": every concept that sold, with its
// quantity per card slot and its total, then the totals per card slot.
#pragma once

#include <string>

#include "audit/concepts.h"
#include "audit/sales.h"

namespace suite {

void PrintSalesReport(Session& s, const std::string& company, const ConceptDirectory& concepts,
                      SalesFiles files);

}  // namespace suite
