// Why talhist does nothing: no run to save, files that do not fit
// together, nothing stored for a period. It says so and ends with 1.
#pragma once

#include <string>

namespace suite {

struct Refusal {
  std::string message;
};

}  // namespace suite
