/*
 * Turns the command line into a TalwebOptions and decides whether those options may be served.
 * ParseTalwebArguments judges the arguments alone and explains a failure through problem.
 * RefusedServing comes after it, once the caller knows whether there is a password, and returns
 * the reason for refusing, or an empty string to go ahead. It relies on the parser having checked
 * that certificate and key come together.
 */
#include "web/talweb.h"

namespace talweb {

const char kDefaultPasswordFile[] = "/etc/tarvo/talweb.clave";

const char kTalwebUsage[] =
    "usage: talweb [--escuchar HOST:PORT] [--base URL] [--archivo-clave FILE]\n"
    "              [--certificado FILE --llave FILE]\n"
    "       talweb --clave [--archivo-clave FILE]\n"
    "       talweb [--help | --version]\n";

// The default password file is spelled out in this text as well as in kDefaultPasswordFile, so the
// two change together.
const char kTalwebHelp[] =
    "Serves the figures of the station folder it is started in as pages for a\n"
    "browser, reading only what the report programs, talcsv and talhist read and\n"
    "writing no file of the folder:\n"
    "  /                   the last run: how it ended, its reports as the paper\n"
    "                      shows them, their figures as tables, PDF and CSV\n"
    "\n"
    "  --escuchar HOST:PORT  where to listen (127.0.0.1:8080; port 0: any free\n"
    "                      one, said on standard error)\n"
    "  --base URL          the history's database (as talhist --base)\n"
    "  --archivo-clave FILE  the password file (/etc/tarvo/talweb.clave)\n"
    "  --certificado FILE, --llave FILE  a PEM certificate and its key: TLS\n"
    "  --clave             sets the password: read from the terminal twice\n"
    "                      (or once from standard input), kept in the password\n"
    "                      file as a salted slow hash (yescrypt), never in clear\n"
    "\n"
    "On the loopback (127.0.0.0/8, ::1) it serves without a password unless the\n"
    "password file exists. Any other address needs the password and TLS; a\n"
    "reverse proxy in front of it listens on the network and talweb on the\n"
    "loopback. Every request is logged on standard error as one line.\n"
    "\n"
    "Exit status:\n"
    "  0      stopped by SIGTERM or SIGINT, or the password was set\n"
    "  1      it could not listen, read the password file or set the password\n"
    "  2      usage error, or serving off the loopback without password or TLS\n";

namespace {

// Moves *i on to the value, so the caller's loop then steps past it: for --base X at 0, *i becomes
// 1 and the loop goes on at 2. The next argument is taken whatever it looks like, even if it
// starts with dashes.
bool Value(const std::vector<std::string>& args, size_t* i, std::string* value, std::string* problem) {
  if (*i + 1 >= args.size()) {
    *problem = args[*i] + " needs a value";
    return false;
  }
  *value = args[++*i];
  return true;
}

}  // namespace

bool ParseTalwebArguments(const std::vector<std::string>& args, TalwebOptions* o, std::string* problem) {
  // Help and version count only as the sole argument; beside others they fall through to the loop
  // and are unknown arguments.
  if (args.size() == 1 && args[0] == "--help") {
    o->action = TalwebOptions::kHelp;
    return true;
  }
  if (args.size() == 1 && args[0] == "--version") {
    o->action = TalwebOptions::kVersion;
    return true;
  }
  // Set by each option that --clave does not allow. It is checked after the loop, so the order of
  // the arguments makes no difference.
  bool serving_option = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    if (a == "--clave") {
      o->action = TalwebOptions::kSetPassword;
    } else if (a == "--escuchar") {
      if (!Value(args, &i, &value, problem) || !ParseListenAddress(value, &o->address, problem)) return false;
      serving_option = true;
    } else if (a == "--base") {
      if (!Value(args, &i, &o->history_base, problem)) return false;
      serving_option = true;
    } else if (a == "--archivo-clave") {
      if (!Value(args, &i, &o->password_file, problem)) return false;
      o->password_file_given = true;
    } else if (a == "--certificado") {
      if (!Value(args, &i, &o->certificate, problem)) return false;
      serving_option = true;
    } else if (a == "--llave") {
      if (!Value(args, &i, &o->private_key, problem)) return false;
      serving_option = true;
    } else {
      *problem = "unknown argument '" + a + "'";
      return false;
    }
  }
  if (o->action == TalwebOptions::kSetPassword && serving_option) {
    *problem = "--clave takes only --archivo-clave";
    return false;
  }
  // The two tests differ only when exactly one of the pair is empty; both given or both absent
  // passes.
  if (o->certificate.empty() != o->private_key.empty()) {
    *problem = "--certificado and --llave go together";
    return false;
  }
  return true;
}

std::string RefusedServing(const TalwebOptions& o, bool have_password) {
  if (IsLoopback(o.address.host)) return "";
  if (!have_password)
    return "off the loopback talweb serves only with a password: set one with talweb --clave";
  // Testing the certificate is enough, as the parser lets none through without its key.
  if (o.certificate.empty())
    return "off the loopback talweb serves only over TLS, or behind a reverse proxy: give --certificado"
           " and --llave, or listen on 127.0.0.1";
  return "";
}

}  // namespace talweb
