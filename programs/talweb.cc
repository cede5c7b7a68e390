// talweb: the station's figures as pages for a browser (see web/talweb.h).
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "export/read_only_files.h"
#include "os/atomic_file.h"
#include "os/posix_devices.h"
#include "os/posix_file_system.h"
#include "os/program_main.h"
#include "os/secret_input.h"
#include "web/password_hash.h"
#include "web/site.h"
#include "web/talweb.h"

namespace {

// Request lines on standard error, each with the local time first.
class StandardErrorLog : public talweb::RequestLog {
 public:
  // The whole line is formed first and the lock held just for writing and flushing, so lines from
  // several threads do not mix. localtime_r fills a local variable; localtime would share one
  // buffer between the threads.
  void Line(const std::string& line) override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    std::string text = std::string(stamp) + " " + line + "\n";
    std::lock_guard<std::mutex> one_line_at_a_time(mutex_);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }

 private:
  std::mutex mutex_;
};

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "talweb: %s\n", message.c_str());
  return status;
}

// Nothing on disk is touched until a password has been read and hashed, so each earlier failure
// leaves the old password in force.
int SetPassword(const talweb::TalwebOptions& o) {
  std::string password;
  switch (suite::ReadSecret("Clave nueva: ", "Otra vez: ", &password)) {
    case suite::SecretRead::kRead: break;
    case suite::SecretRead::kMismatch: return Fail("the two passwords differ; nothing was changed", 1);
    case suite::SecretRead::kEmpty: return Fail("an empty password opens nothing; nothing was changed", 1);
    case suite::SecretRead::kNoInput: return Fail("no password was given; nothing was changed", 1);
  }
  std::string hash = talweb::HashPassword(password);
  std::fill(password.begin(), password.end(), '\0');
  if (hash.empty()) return Fail("the system could not make a password hash", 1);
  // The folder of the default file may not be there yet.
  std::string folder = o.password_file.substr(0, o.password_file.rfind('/'));
  // A path "a/b/clave" gives the folder "a/b". With no slash, rfind finds nothing and substr
  // returns the whole name, hence the second test; a file right under the root gives "". One level
  // is made, and the result is not looked at: an existing folder is the usual case, and a missing
  // one shows as the error of the write below.
  if (!folder.empty() && folder != o.password_file) mkdir(folder.c_str(), 0755);
  // Only its owner reads it: the file is made with mode 0600.
  umask(077);
  // The umask just set has to come before this write, which makes the file, and after mkdir, whose
  // folder is meant to be open to others for reading.
  int error = suite::WriteFileAtomically(o.password_file, talweb::PasswordFileText(hash), false);
  if (error != 0) return Fail("cannot write " + o.password_file + ": " + std::strerror(error), 1);
  std::fprintf(stderr, "talweb: the password is kept in %s\n", o.password_file.c_str());
  return 0;
}

// The hash of the password file: "" when there is none to read. A file
// named on the command line must be there.
bool ReadPasswordHash(const talweb::TalwebOptions& o, std::string* hash, std::string* problem) {
  struct stat st;
  // Only the default file may be absent: *hash then stays empty and true is returned, which Serve
  // takes as no password. Any other trouble goes on to the open below and is reported there.
  if (stat(o.password_file.c_str(), &st) != 0 && errno == ENOENT && !o.password_file_given) return true;
  std::ifstream in(o.password_file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // True when the file could not be opened. A file that opens but is empty passes, and is judged
  // by its hash.
  if (!in) {
    *problem = "cannot read the password file " + o.password_file + ": " + std::strerror(errno);
    return false;
  }
  *hash = talweb::HashOfPasswordFile(text.str());
  // Refused instead of returned empty, because an empty hash would read as no password and the
  // pages would be served without asking for one.
  if (hash->empty()) {
    *problem = o.password_file + " holds no password hash: set one with talweb --clave";
    return false;
  }
  return true;
}

// The hash is read first because RefusedServing weighs the options together with whether there is
// a password. Its refusal ends with 2, like a usage error; a file or address that fails ends with
// 1.
int Serve(const talweb::TalwebOptions& o) {
  std::string hash, problem;
  if (!ReadPasswordHash(o, &hash, &problem)) return Fail(problem, 1);
  std::string refused = talweb::RefusedServing(o, !hash.empty());
  if (!refused.empty()) return Fail(refused, 2);

  // The signals that stop the server are taken by one thread that waits
  // for them; every other thread, the server's among them, has them held.
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, signal);
  // A new thread inherits the mask of the one that starts it, so this has to run before any thread
  // is made. A thread without the mask could take SIGTERM itself and end the process at once, past
  // server.Stop().
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  suite::Settings settings = suite::ReadSettings();
  suite::PosixFileSystem folder(".", settings.roots);
  suite::ReadOnlyFiles files(folder);
  suite::RealSleeper sleeper;
  talweb::Site site(talweb::SiteDevices{files, sleeper, settings});
  StandardErrorLog log;
  talweb::ServerSettings server_settings{o.address, hash, o.certificate, o.private_key};
  talweb::WebServer server(site, server_settings, log);
  // The address is bound before the line below is printed, so that line appears only once the port
  // is held, and server.port() is asked after the binding.
  if (!server.Bind(&problem)) return Fail(problem, 1);
  std::string scheme = o.certificate.empty() ? "http" : "https";
  // A host with a colon is an IPv6 address, which a URL needs in brackets: ::1 is shown as [::1],
  // so that its colons are not taken for the one before the port.
  std::string host = o.address.host.find(':') != std::string::npos ? "[" + o.address.host + "]" : o.address.host;
  std::fprintf(stderr, "talweb: serving %s://%s:%d/%s\n", scheme.c_str(), host.c_str(), server.port(),
               hash.empty() ? "" : " (with the password)");
  std::fflush(stderr);
  // Waits in sigwait for one of the blocked signals and then asks the server to stop; this is an
  // ordinary thread and no signal handler, so it may call any function. It uses server and stops
  // by reference, both living in this function.
  std::thread stopper([&server, &stops] {
    int signal = 0;
    sigwait(&stops, &signal);
    server.Stop();
  });
  // Detached because it may still be waiting when Serve returns, and destroying a std::thread that
  // is neither joined nor detached ends the program.
  stopper.detach();
  server.Serve();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  talweb::TalwebOptions options;
  std::string problem;
  if (!talweb::ParseTalwebArguments(std::vector<std::string>(argv + 1, argv + argc), &options, &problem)) {
    std::fprintf(stderr, "talweb: %s\n%s", problem.c_str(), talweb::kTalwebUsage);
    return 2;
  }
  // Help, version and setting the password return from here without reading the settings or
  // opening a port; only kServe leaves the switch.
  switch (options.action) {
    case talweb::TalwebOptions::kHelp:
      std::printf("%s\n%s", talweb::kTalwebUsage, talweb::kTalwebHelp);
      return 0;
    case talweb::TalwebOptions::kVersion:
      std::printf("talweb %s\n", TARVO_VERSION);
      return 0;
    case talweb::TalwebOptions::kSetPassword:
      return SetPassword(options);
    case talweb::TalwebOptions::kServe:
      break;
  }
  return Serve(options);
}
