// A request as the site sees it, and its reply, apart from the HTTP
// library that carries them: the pages are made and tested without a
// socket.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talweb {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
  std::string method = "GET";
  std::string path;  // decoded, without the query
  Fields query;      // decoded names and values, in order
};

struct WebReply {
  int status = 200;
  std::string type = "text/html; charset=utf-8";
  std::string body;
  Fields headers;  // besides those every reply carries
  // A body that outlives the request (a page the cache keeps, the day's
  // page): every reply that sends it shares the one copy, where a hundred
  // clients of a year's page would each hold their own. Sent instead of
  // body when set.
  std::shared_ptr<const std::string> shared_body;
  const std::string& Body() const { return shared_body ? *shared_body : body; }
};

// The reply with its body moved where replies can share it.
WebReply Shared(WebReply reply);

// A reply with the error page.
WebReply ErrorReply(int status, const std::string& message);

}  // namespace talweb
