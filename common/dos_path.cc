#include "common/dos_path.h"

#include <cctype>
#include <cstdlib>

namespace suite {
namespace {

std::string NetworkRoot() {
  const char* root = std::getenv(kNetworkRootSetting);
  return root != nullptr && *root != '\0' ? root : "/net";
}

std::string Slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

}  // namespace

bool IsSafeServerName(const std::string& server) {
  if (server.empty() || server == "." || server.find("..") != std::string::npos) return false;
  for (unsigned char c : server)
    if (c <= ' ' || c == '/' || c == '\\' || c == '"' || c == 127) return false;
  return true;
}

std::optional<std::string> DosToLinuxPath(const std::string& dos_name) {
  if (dos_name.empty()) return std::nullopt;
  std::string name = dos_name;
  if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') {
    // The server name runs to the next backslash; a slash in it is refused.
    std::string rest = name.substr(2);
    size_t end = rest.find('\\');
    std::string server = rest.substr(0, end);
    if (!IsSafeServerName(server)) return std::nullopt;
    std::string tail = end == std::string::npos ? "" : Slashes(rest.substr(end));
    // The share path below the server may not climb out of the server's folder.
    if (("/" + tail + "/").find("/../") != std::string::npos) return std::nullopt;
    return NetworkRoot() + "/" + server + tail;
  }
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    name = name.substr(2);
  if (name.empty()) return std::nullopt;
  return Slashes(name);
}

}  // namespace suite
