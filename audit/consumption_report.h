// The report "CONSUMO DE INSUMOS POR TARJETA": every ingredient consumed,
// per card slot and in total, in whole and loose units or in decimals,
// optionally narrowed to one selection.
#pragma once

#include <string>

#include "audit/inventory.h"
#include "params/parameters.h"

namespace suite {

// A consumption value x as printed: whole and loose units when the
// parameters ask for them and the loose part is at most 999, else decimals.
// A slot takes eight positions, a row total ten.
std::string ConsumptionFigure(double x, double loose_per_whole, bool whole_and_loose, bool row_total);

struct ConsumptionReportInput {
  const AuditParameters& parameters;
  const std::string& company;
  RecordFile& consumption;  // VTAINS.VTA
  RecordFile& cards;        // TARJET.VTA
  int lines_on_sheet = 0;   // lines already on the sheet of page 1
};

// True when a page was printed.
bool PrintConsumptionReport(Session& s, Inventory& inv, ConsumptionReportInput in);

}  // namespace suite
