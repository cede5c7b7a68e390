// DOS file names as the suite's files and command lines carry them, mapped
// to Linux paths: "\" becomes "/", a drive letter is dropped, "\X\Y" is
// "<drive root>/X/Y", and a network path "\\SERVER\C\POS\ORDER.QUE" is
// "<network root>/SERVER/C/POS/ORDER.QUE". The drive root is /, unless
// TARVO_DRIVE_ROOT names another folder; the network root is /net, the
// automounter's folder for other hosts, unless TARVO_NETWORK_ROOT names
// another folder.
#pragma once

#include <optional>
#include <string>

namespace suite {

constexpr const char* kNetworkRootSetting = "TARVO_NETWORK_ROOT";
constexpr const char* kDriveRootSetting = "TARVO_DRIVE_ROOT";

// The Linux path of a DOS name; relative names stay relative. Nothing when
// the name can reach no file: an empty name, a path from the drive root
// whose ".." would climb above it, or a network path whose server name is
// empty or holds a blank, a slash or "..".
std::optional<std::string> DosToLinuxPath(const std::string& dos_name);

// A server name that may stand in a network path.
bool IsSafeServerName(const std::string& server);

}  // namespace suite
