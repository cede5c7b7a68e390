// talweb's HTTP server, on the HTTP library of the system (cpp-httplib):
// the site's replies with the headers every reply carries, and around them
// the rules of a server a station puts on its network:
// - requests are bounded: the request line and the query, the count and
//   size of the headers, no body; slow clients are cut off after seconds;
// - with a password every request must carry it (HTTP basic access, over
//   TLS or the loopback), and repeated wrong ones slow down (LoginThrottle);
// - each request is logged as one line: address, method, target, status,
//   bytes and milliseconds; never a password.
#pragma once

#include <memory>
#include <string>

#include "web/login_throttle.h"
#include "web/site.h"

namespace talweb {

constexpr size_t kLongestTarget = 2048;     // path and query
constexpr size_t kMostHeaders = 64;
constexpr size_t kLongestHeaders = 16384;   // names and values together

struct ListenAddress {
  std::string host = "127.0.0.1";
  int port = 8080;
};
// "HOST:PORT", "[IPv6]:PORT"; false with the reason when it is none.
bool ParseListenAddress(const std::string& text, ListenAddress* address, std::string* problem);
// 127.0.0.0/8, ::1 and localhost: only this machine can reach them.
bool IsLoopback(const std::string& host);

// Where the request lines go (standard error, the journal).
class RequestLog {
 public:
  virtual ~RequestLog() = default;
  virtual void Line(const std::string& line) = 0;
};

struct ServerSettings {
  ListenAddress address;
  std::string password_hash;  // "" serves without a password
  std::string certificate, private_key;  // PEM files: TLS when given
};

class WebServer {
 public:
  WebServer(Site& site, ServerSettings settings, RequestLog& log);
  ~WebServer();
  // Binds the address; false with the reason when it cannot.
  bool Bind(std::string* problem);
  int port() const { return port_; }
  // Serves until Stop(), from any thread.
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// The log's line for a request; control characters of the target are
// escaped so that a line stays one line, and a long target is cut.
std::string RequestLine(const std::string& address, const std::string& method, const std::string& target,
                        int status, size_t bytes, double milliseconds);

// The password of an "Authorization: Basic ..." header; false when the
// header is none.
bool BasicPassword(const std::string& header, std::string* password);

}  // namespace talweb
