/*
 * Runs a program in a child process and keeps its output in two files until the object goes. The
 * constructor forks; Wait and EndsWithin collect the end and store it in status_ or end_signal_,
 * which the other methods consult before touching the process.
 */
#include "tests/support/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace suite::testing {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

StartedProgram::StartedProgram(const std::string& folder, const std::string& program,
                               const StartOptions& options) {
  // The files lie beside the folder, not among the program's own files; process id and object
  // address keep concurrent runs apart.
  std::string stem = folder + "/../run-" + std::to_string(::getpid()) + "-" +
                     std::to_string(reinterpret_cast<uintptr_t>(this));
  out_file_ = stem + ".out";
  err_file_ = stem + ".err";
  int keys[2] = {-1, -1};
  // Close-on-exec keeps the pipe's writing end out of the program, which otherwise would never see
  // its input end. The copy that dup2 makes as descriptor 0 stays open.
  if (options.keys && ::pipe2(keys, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    int in = options.keys ? keys[0] : ::open("/dev/null", O_RDONLY);
    int out = ::open(out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = ::open(err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // The exit status tells which step failed: 124 files, 125 user, 126 folder, 127 start of the
    // program.
    if (in < 0 || out < 0 || err < 0) ::_exit(124);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (const std::string& s : options.settings) ::putenv(const_cast<char*>(s.c_str()));
    // The group goes first, since after setuid the right to change it is gone. The output files
    // are already open by then.
    if (options.as_user && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(125);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (options.keys) {
    ::close(keys[0]);
    keys_fd_ = keys[1];
  }
}

StartedProgram::~StartedProgram() {
  EndKeys();
  if (pid_ > 0 && status_ == -1 && end_signal_ == 0) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  ::unlink(out_file_.c_str());
  ::unlink(err_file_.c_str());
}

void StartedProgram::Type(const std::string& keys) {
  if (keys_fd_ >= 0 && ::write(keys_fd_, keys.data(), keys.size()) < 0) EndKeys();
}

void StartedProgram::Signal(int signal) {
  if (pid_ > 0 && status_ == -1 && end_signal_ == 0) ::kill(pid_, signal);
}

void StartedProgram::EndKeys() {
  if (keys_fd_ >= 0) ::close(keys_fd_);
  keys_fd_ = -1;
}

int StartedProgram::Wait() {
  if (pid_ <= 0) return -1;
  // A child can be collected only once, so later calls answer from the stored result.
  if (status_ != -1 || end_signal_ != 0) return status_;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) status_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
  return status_;
}

bool StartedProgram::EndsWithin(int milliseconds) {
  if (pid_ <= 0) return false;
  for (int waited = 0; status_ == -1 && end_signal_ == 0; waited += 5) {
    int status = 0;
    pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      if (WIFEXITED(status)) status_ = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) end_signal_ = WTERMSIG(status);
      break;
    }
    if (ended < 0 && errno != EINTR) return false;
    // With a limit of 12 the checks come at 0, 5, 10 and 15, and the last one gives up.
    if (waited >= milliseconds) return false;
    ::usleep(5000);
  }
  return true;
}

std::string StartedProgram::Output() const { return ReadAll(out_file_); }
std::string StartedProgram::Errors() const { return ReadAll(err_file_); }

}  // namespace suite::testing
