/*
 * Turns DOS names into Linux paths by their text alone; the file system is not asked, so links are
 * not followed here. DosToLinuxPath tells a network name from a drive name, turns backslashes into
 * slashes and puts the matching root in front. Each kind treats ".." in its own way: a path from
 * the drive root has it resolved, a network path is refused for it, and a relative name keeps it.
 */
#include "dos/dos_path.h"

#include <cctype>

namespace suite {
namespace {

// "/X/../Y" as "/Y"; nothing when a ".." would climb above the root.
std::optional<std::string> WithoutClimbing(const std::string& absolute) {
  std::string out;
  size_t i = 0;
  while (i < absolute.size()) {
    size_t slash = absolute.find('/', i);
    if (slash == std::string::npos) slash = absolute.size();
    std::string part = absolute.substr(i, slash - i);
    if (part == "..") {
      if (out.empty()) return std::nullopt;
      // Drops the last part: "/A/B" becomes "/A", and "/A" becomes empty, which stands for the
      // root. One more ".." then finds nothing to drop and is refused.
      out.resize(out.find_last_of('/'));
    } else if (!part.empty() && part != ".") {
      out += "/" + part;
    }
    i = slash + 1;
  }
  return out;
}

std::string Slashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

}  // namespace

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsSafeServerName(const std::string& server) {
  if (server.empty() || server == "." || server.find("..") != std::string::npos) return false;
  // Unsigned, so that bytes above 127 do not compare as negative and fall under the blank.
  for (unsigned char c : server)
    if (c <= ' ' || c == '/' || c == '\\' || c == '"' || c == 127) return false;
  return true;
}

std::optional<std::string> DosToLinuxPath(const std::string& dos_name, const DriveRoots& roots) {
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
    return roots.network + "/" + server + tail;
  }
  // "C:X" goes on as the relative "X"; "C:" alone leaves nothing and is refused below.
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    name = name.substr(2);
  if (name.empty()) return std::nullopt;
  name = Slashes(name);
  if (name[0] != '/') return name;
  std::optional<std::string> below_root = WithoutClimbing(name);
  if (!below_root) return std::nullopt;
  std::string root = roots.drive;
  // below_root is empty or starts with a slash, so root "/srv/" and "\X" give "/srv/X", not
  // "/srv//X".
  if (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") return below_root->empty() ? "/" : *below_root;
  return root + *below_root;
}

}  // namespace suite
