/*
 * Takes HTTP requests, checks their bounds and password, lets the site answer and sends the reply
 * with the common headers. Admit runs before routing and either refuses the request with a page or
 * lets it go on to Route, which translates between the library's types and the site's. The logger
 * runs last and uses the start time Admit left in a variable of the worker thread. Worker threads
 * share the throttle and the set of verified headers, the latter under its own mutex. Bind must
 * succeed before Serve is called.
 */
#include "web/http_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

#include "web/html.h"
#include "web/password_hash.h"

namespace talweb {
namespace {

// The library keeps a thread on a connection for as long as it is open, so the short times below
// also decide how soon an idle client frees its thread.
constexpr size_t kThreads = 128;       // as many clients at once
constexpr time_t kReadTimeoutS = 5;    // a request arrives within
constexpr time_t kKeepAliveS = 3;
constexpr size_t kKeepAliveRequests = 100;
constexpr size_t kVerifiedKept = 32;   // headers already checked, as digests

// Steady time, because waits and durations must not jump when the wall clock is set.
int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The body's bytes, as set or as its provider gives them.
size_t SentBytes(const httplib::Response& res) {
  // A shared body is sent by a provider and leaves `body` empty; its size is then in
  // content_length_.
  return res.body.empty() ? res.content_length_ : res.body.size();
}

// Collects six bits per character and puts out a byte whenever eight are there. "dGFydm8=" has
// seven characters before the padding, 42 bits: five bytes come out and the two bits left over are
// dropped. Empty text gives an empty result with `ok` true.
std::string Base64Decode(const std::string& text, bool* ok) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  *ok = true;
  size_t end = text.find_last_not_of('=');
  for (size_t i = 0; end != std::string::npos && i <= end; ++i) {
    size_t v = kAlphabet.find(text[i]);
    if (v == std::string::npos) {
      *ok = false;
      return "";
    }
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// A header already found right, kept as its SHA-256 so that the password
// it holds is not kept in the clear, and the slow hash is not made again
// for every request of a page.
std::string Digest(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  // The raw 32 bytes, not hex; they may include zeros, so the length is passed.
  return std::string(reinterpret_cast<char*>(digest), size);
}

// Inline scripts and styles are blocked by this policy, so pages must load theirs from this
// server, as PageFrame does with /estilo.css and /orden.js.
const char kSecurityPolicy[] =
    "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

}  // namespace

bool ParseListenAddress(const std::string& text, ListenAddress* address, std::string* problem) {
  // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8443"
  // splits into "[::1]" and "8443".
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    *problem = "--escuchar takes HOST:PORT, such as 127.0.0.1:8080";
    return false;
  }
  std::string host = text.substr(0, colon), port = text.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // At most five digits, so that stoi cannot overflow; 65536 still passes here and is refused by
  // the range check below.
  bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
  int number = digits ? std::stoi(port) : 0;
  if (!digits || number > 65535) {
    *problem = "the port of --escuchar must be 0 (any free one) to 65535";
    return false;
  }
  static const char kHostCharacters[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:-";
  if (host.empty() || host.find_first_not_of(kHostCharacters) != std::string::npos) {
    *problem = "the host of --escuchar must be an address or a host name";
    return false;
  }
  // Written only once both parts are valid, so a refused text leaves the caller's address as it
  // was.
  address->host = host;
  address->port = number;
  return true;
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The limit counts characters as shown, and an escape takes four, so the target fills at most 303
// before the dots.
std::string RequestLine(const std::string& address, const std::string& method, const std::string& target,
                        int status, size_t bytes, double milliseconds) {
  constexpr size_t kShownTarget = 300;
  std::string shown;
  for (size_t i = 0; i < target.size() && shown.size() < kShownTarget; ++i) {
    unsigned char c = static_cast<unsigned char>(target[i]);
    // The quote is escaped because it ends the request in the line, and the backslash so that an
    // escape cannot be confused with the same characters in the target.
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '"') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (shown.size() >= kShownTarget) shown += "...";
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.1f", milliseconds);
  return address + " \"" + (method.size() > 16 ? method.substr(0, 16) : method) + " " + shown + "\" " +
         std::to_string(status) + " " + std::to_string(bytes) + " " + timing + "ms";
}

// The user name is dropped: any name goes with the right password. `password` is set only on
// success.
bool BasicPassword(const std::string& header, std::string* password) {
  const std::string kScheme = "Basic ";
  if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0) return false;
  bool ok = false;
  std::string pair = Base64Decode(header.substr(kScheme.size()), &ok);
  // The first colon ends the user name; later ones belong to the password.
  size_t colon = pair.find(':');
  if (!ok || colon == std::string::npos) return false;
  *password = pair.substr(colon + 1);
  return true;
}

struct WebServer::Impl {
  Impl(Site& s, ServerSettings st, RequestLog& l) : site(s), settings(std::move(st)), log(l) {
    if (settings.certificate.empty()) {
      server = std::make_unique<httplib::Server>();
    } else {
      auto tls = std::make_unique<httplib::SSLServer>(settings.certificate.c_str(), settings.private_key.c_str());
      // A server whose certificate failed to load is left as it is here, and Bind reports it.
      if (tls->is_valid()) SSL_CTX_set_min_proto_version(tls->ssl_context(), TLS1_2_VERSION);
      server = std::move(tls);
    }
  }

  // Before the route: the bounds, then the password.
  httplib::Server::HandlerResponse Admit(const httplib::Request& req, httplib::Response& res) {
    // Set before any check, so that refused requests are timed in the log too.
    started_ms = SteadyMs();
    // The cheap bounds come first, so an oversized request never reaches the slow password hash.
    if (req.target.size() > kLongestTarget) return Refuse(res, 414, "La dirección es demasiado larga.");
    size_t header_bytes = 0;
    for (const auto& [name, value] : req.headers) header_bytes += name.size() + value.size();
    if (req.headers.size() > kMostHeaders || header_bytes > kLongestHeaders)
      return Refuse(res, 431, "La petición trae demasiadas cabeceras.");
    // Unhandled lets the library go on to the route; Handled sends the reply that Authorized has
    // already filled in.
    if (settings.password_hash.empty() || Authorized(req, res)) return httplib::Server::HandlerResponse::Unhandled;
    return httplib::Server::HandlerResponse::Handled;
  }

  bool Authorized(const httplib::Request& req, httplib::Response& res) {
    // Asked before the header is looked at: while an address must wait, even the right password
    // gets 429.
    int64_t wait = throttle.WaitBeforeTry(req.remote_addr, SteadyMs());
    if (wait > 0) {
      Refuse(res, 429, "Demasiadas claves equivocadas: espere unos segundos.");
      // Rounded up to whole seconds, so the client is not told to return too early: 1500 ms gives
      // 2.
      res.set_header("Retry-After", std::to_string((wait + 999) / 1000));
      return false;
    }
    std::string header = req.get_header_value("Authorization"), password;
    if (BasicPassword(header, &password)) {
      std::string digest = Digest(header);
      // The digest covers the whole header, so the same password under another user name is hashed
      // once more.
      if (Verified(digest)) return true;
      if (PasswordMatches(password, settings.password_hash)) {
        throttle.Succeeded(req.remote_addr);
        Remember(digest);
        return true;
      }
      // Only a readable header with a wrong password counts as a failure. A browser's first
      // request, sent without one, just gets the 401 that makes it ask.
      throttle.Failed(req.remote_addr, SteadyMs());
    }
    Refuse(res, 401, "Esta página pide la clave de talweb.");
    res.set_header("WWW-Authenticate", "Basic realm=\"TARVO\", charset=\"UTF-8\"");
    return false;
  }

  bool Verified(const std::string& digest) {
    std::lock_guard<std::mutex> lock(verified_mutex);
    return verified.count(digest) != 0;
  }
  void Remember(const std::string& digest) {
    std::lock_guard<std::mutex> lock(verified_mutex);
    // Emptying the set costs each client still active one more slow hash, and keeps it at 32
    // entries at most.
    if (verified.size() >= kVerifiedKept) verified.clear();
    verified.insert(digest);
  }

  // Returns Handled so that Admit can pass the result straight on.
  httplib::Server::HandlerResponse Refuse(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(ErrorPage(status, message), "text/html; charset=utf-8");
    Secure(res);
    return httplib::Server::HandlerResponse::Handled;
  }

  void Secure(httplib::Response& res) const {
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", kSecurityPolicy);
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    // A reply that chose its own caching keeps it; the others are not stored.
    if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
    // Only with TLS, as browsers ignore this header over plain HTTP. The age is 365 days in
    // seconds.
    if (!settings.certificate.empty()) res.set_header("Strict-Transport-Security", "max-age=31536000");
  }

  void Route(const httplib::Request& req, httplib::Response& res) {
    WebRequest request;
    request.method = req.method;
    request.path = req.path;
    // A parameter given more than once stays as separate entries.
    for (const auto& [name, value] : req.params) request.query.push_back({name, value});
    WebReply reply = site.Answer(request);
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (reply.shared_body) {
      // Sent from the one copy every request of the page shares.
      std::shared_ptr<const std::string> body = std::move(reply.shared_body);
      // The lambda holds its own reference to the body, so the text outlives this function and
      // lasts until the library has sent it.
      res.set_content_provider(body->size(), reply.type.c_str(),
                               [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                               });
    } else {
      res.set_content(std::move(reply.body), reply.type.c_str());
    }
    Secure(res);
  }

  void Log(const httplib::Request& req, const httplib::Response& res) {
    double ms = started_ms ? static_cast<double>(SteadyMs() - started_ms) : 0.0;
    log.Line(RequestLine(req.remote_addr, req.method, req.target, res.status, SentBytes(res), ms));
  }

  Site& site;
  ServerSettings settings;
  RequestLog& log;
  std::unique_ptr<httplib::Server> server;
  LoginThrottle throttle;
  std::mutex verified_mutex;
  std::set<std::string> verified;
  // One per worker thread: the library runs Admit, the route and the logger of a request on the
  // same thread, so requests served at once do not mix their times.
  static thread_local int64_t started_ms;
};

thread_local int64_t WebServer::Impl::started_ms = 0;

WebServer::WebServer(Site& site, ServerSettings settings, RequestLog& log)
    : impl_(std::make_unique<Impl>(site, std::move(settings), log)) {
  httplib::Server& s = *impl_->server;
  // The handlers keep this plain pointer; it stays valid because Impl owns the server that holds
  // them.
  Impl* impl = impl_.get();
  s.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // A reply goes out whole at once, not held back for the client's ack.
  s.set_tcp_nodelay(true);
  s.set_read_timeout(kReadTimeoutS, 0);
  s.set_write_timeout(kReadTimeoutS, 0);
  s.set_keep_alive_timeout(kKeepAliveS);
  s.set_keep_alive_max_count(kKeepAliveRequests);
  s.set_payload_max_length(0);
  s.set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) { return impl->Admit(req, res); });
  auto route = [impl](const httplib::Request& req, httplib::Response& res) { impl->Route(req, res); };
  // Each of these methods goes to the same route, so the site and not the library decides which
  // ones a path accepts.
  s.Get(".*", route);
  s.Post(".*", route);
  s.Put(".*", route);
  s.Patch(".*", route);
  s.Delete(".*", route);
  s.Options(".*", route);
  // What the library refuses itself (a request it cannot read) gets a page too.
  s.set_error_handler([impl](const httplib::Request&, httplib::Response& res) {
    // A page already set, such as the one from Refuse, is kept.
    if (res.body.empty()) res.set_content(ErrorPage(res.status, "Petición no válida."), "text/html; charset=utf-8");
    impl->Secure(res);
  });
  // The client gets a fixed message; the exception's own text is not sent.
  s.set_exception_handler([impl](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    impl->Refuse(res, 500, "Error interno del servidor.");
  });
  s.set_logger([impl](const httplib::Request& req, const httplib::Response& res) { impl->Log(req, res); });
}

// Defined here because Impl is complete only in this file, and unique_ptr needs that to delete it.
WebServer::~WebServer() = default;

bool WebServer::Bind(std::string* problem) {
  if (!impl_->server->is_valid()) {
    *problem = "the certificate or its key cannot be read (" + impl_->settings.certificate + ", " +
               impl_->settings.private_key + ")";
    return false;
  }
  const ListenAddress& a = impl_->settings.address;
  // With port 0 the system chooses the port, and port_ then holds the real one; a failure gives a
  // negative number, caught below.
  port_ = a.port == 0 ? impl_->server->bind_to_any_port(a.host) : a.port;
  if (port_ <= 0 || (a.port != 0 && !impl_->server->bind_to_port(a.host, a.port))) {
    *problem = "cannot listen on " + a.host + ":" + std::to_string(a.port);
    return false;
  }
  return true;
}

void WebServer::Serve() { impl_->server->listen_after_bind(); }

void WebServer::Stop() { impl_->server->stop(); }

}  // namespace talweb
