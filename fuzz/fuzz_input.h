// What the fuzz targets share: the input taken apart piece by piece, and a
// check that stops the run with a message when an invariant fails.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/dos_path.h"

namespace suite::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Up to the next `separator` byte (taken), or the rest.
  std::string Piece(uint8_t separator) {
    std::string piece;
    while (at_ < size_ && data_[at_] != separator) piece += static_cast<char>(data_[at_++]);
    if (at_ < size_) ++at_;
    return piece;
  }
  double Double() {
    double value = 0;
    uint8_t bytes[sizeof value] = {};
    for (uint8_t& b : bytes) b = Byte();
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
    at_ = size_;
    return rest;
  }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// A DOS name that maps to a network path stays below the network root, on a
// server whose name is safe, with no ".." below it. The check runs with the
// standard roots, so the network root is /net.
inline void RequireNetworkPathBelowRoot(const std::string& dos_name) {
  auto path = DosToLinuxPath(dos_name, DriveRoots{});
  if (!path || dos_name.rfind("\\\\", 0) != 0) return;
  Require(path->rfind("/net/", 0) == 0, "a network path stays below the network root");
  std::string below = path->substr(5);
  Require(IsSafeServerName(below.substr(0, below.find('/'))), "the server reached is a safe name");
  Require(("/" + below + "/").find("/../") == std::string::npos, "no .. below the network root");
}

}  // namespace suite::fuzz
