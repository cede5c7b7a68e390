// TALNEW and TALNEW2 write the default parameter records. They are silent:
// no screen, no question. A failure is reported to the caller, which tells
// it on standard error and ends with a non-zero status.
#pragma once

#include <string>

#include "common/devices.h"

namespace suite {

// Each returns 0 or the error number; *error says what failed.
int WriteAuditDefaults(FileSystem& files, std::string* error);  // PARAME.QUE record 1
int WriteGroupDefaults(FileSystem& files, std::string* error);  // PARAMT.QUE records 1, 2

}  // namespace suite
