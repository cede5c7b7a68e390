// What `talhist --help` says, and the usage line of a refused argument.
#pragma once

namespace suite {

extern const char* const kTalhistUsage;
extern const char* const kTalhistHelp;

}  // namespace suite
