// The lines TALSEN prints for a sale it cannot tie to a live concept:
// ">>> REGISTRO: ", the record number, the PLU and the item text, the
// quantity, then why the sale is not counted. The figures are each
// "#####"; the lines are in print mode 4.
#pragma once

#include <string_view>

#include "common/session.h"
#include "scan/queue.h"

namespace suite {

// The index does not know the PLU: "  * PLU NO TIENE RECETA". A queue of
// such sales prints one a sale: into `lines` when given and they take it.
void PrintUnknownPluLine(Session& s, const Sale& sale, FormedLines* lines = nullptr);
// The index points the PLU at record 0: "  PTR     0  * PTR PLU INCORRECTO".
void PrintNoPointerLine(Session& s, const Sale& sale);
// The PLU's concept is not in use: "  CONCEPTO ", its code, then
// "  * CONCEPTO NO EXISTE".
void PrintDeadConceptLine(Session& s, const Sale& sale, std::string_view concept_code);

}  // namespace suite
