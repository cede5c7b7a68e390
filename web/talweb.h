// talweb: the station's figures as pages for a browser (see site.h):
//
//   talweb [--escuchar HOST:PORT] [--base URL] [--archivo-clave FILE]
//          [--certificado FILE --llave FILE]     serves the folder's pages
//   talweb --clave [--archivo-clave FILE]        sets the password
//   talweb --help | --version
#pragma once

#include <string>
#include <vector>

#include "web/http_server.h"

namespace talweb {

// The password file unless --archivo-clave names another.
extern const char kDefaultPasswordFile[];

struct TalwebOptions {
  enum Action { kServe, kSetPassword, kHelp, kVersion } action = kServe;
  ListenAddress address;
  std::string history_base;   // --base: the chain's history (PostgreSQL URL)
  std::string password_file = kDefaultPasswordFile;
  bool password_file_given = false;
  std::string certificate, private_key;
};

// False with the reason on a bad argument.
bool ParseTalwebArguments(const std::vector<std::string>& args, TalwebOptions* options, std::string* problem);

extern const char kTalwebUsage[];
extern const char kTalwebHelp[];

// Why the server may not start as asked ("" when it may): off the loopback
// only with a password and a certificate.
std::string RefusedServing(const TalwebOptions& options, bool have_password);

}  // namespace talweb
