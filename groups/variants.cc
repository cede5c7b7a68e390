/*
 * Holds the settings of the five group programs and finds one by name.
 */
#include "groups/variants.h"

namespace suite {

const GroupVariant kTalsen2 = {"TalSen2", GroupKind::kCard, false, "VENTA DE PLUS POR TARJETA", 14};
const GroupVariant kTalsen3 = {"TalSen3", GroupKind::kSecondCard, false, "VENTA DE PLUS POR TARJETA", 14};
const GroupVariant kTalsen4 = {"TALSEN4", GroupKind::kTerminal, false, "VENTA DE PLUS POR TERMINAL", 14};
const GroupVariant kTalsen5 = {"TALSEN5", GroupKind::kLocation, false,
                               "VENTA DE PLUS POR LOCALIZACION", 12};
const GroupVariant kTalsen6 = {"TALSEN6", GroupKind::kTerminal, true, " VENTA DE PLUs x POS", 0};

// The match is exact: "TALSEN2" is found, while "TalSen2", that entry's own title, gives nullptr.
// The result points to a constant of this file, so the caller does not free it.
const GroupVariant* GroupVariantNamed(const std::string& program) {
  if (program == "TALSEN2") return &kTalsen2;
  if (program == "TALSEN3") return &kTalsen3;
  if (program == "TALSEN4") return &kTalsen4;
  if (program == "TALSEN5") return &kTalsen5;
  if (program == "TALSEN6") return &kTalsen6;
  return nullptr;
}

}  // namespace suite
