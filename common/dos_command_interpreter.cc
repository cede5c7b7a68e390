#include "common/dos_command_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstring>

#include "common/dos_path.h"
#include "common/posix_file_system.h"

namespace suite {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool EndsWithBat(const std::string& path) {
  return path.size() > 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".BAT") == 0;
}

// Forks and runs the program in folder. Signals are held across the fork,
// and the child puts every signal back to its default before it takes them:
// a stop signal that comes at once ends the child, never this program's
// handler in it.
pid_t StartProgram(char* const argv[], const std::string& folder) {
  sigset_t all, before;
  ::sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &before);
  pid_t pid = ::fork();
  if (pid == 0) {
    for (int signal = 1; signal < NSIG; ++signal)
      if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return pid;
}

// Waits for the program to end. A stop signal sent to this program alone is
// passed on to it, so that one signal ends both. The short naps (cut short
// by a signal) leave no moment in which a signal could go unseen.
void WaitForProgram(pid_t pid, Interrupts* interrupts) {
  constexpr struct timespec kNap = {0, 20 * 1000 * 1000};
  bool passed_on = false;
  for (;;) {
    int signal = interrupts != nullptr ? interrupts->Pending() : 0;
    if (signal != 0 && !passed_on) passed_on = ::kill(pid, signal) == 0;
    int status = 0;
    pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) return;
    ::nanosleep(&kNap, nullptr);
  }
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = line.size();
      word = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(word);
  }
  return words;
}

DosCommandInterpreter::DosCommandInterpreter(Console& console, Display* display,
                                             std::string working_directory, Interrupts* interrupts)
    : console_(console),
      display_(display),
      working_directory_(std::move(working_directory)),
      interrupts_(interrupts) {}

std::string DosCommandInterpreter::LinuxPath(const std::string& dos_name) const {
  auto path = DosToLinuxPath(dos_name);
  if (!path) return "";
  std::string full = (*path)[0] == '/' ? *path : working_directory_ + "/" + *path;
  return MatchPathCase(full);
}

void DosCommandInterpreter::Run(const std::string& command_line) {
  std::vector<std::string> words = SplitCommandLine(command_line);
  if (words.empty()) return;
  if (::strcasecmp(words[0].c_str(), "COPY") == 0) {
    Copy(std::vector<std::string>(words.begin() + 1, words.end()));
  } else {
    RunProgram(words);
  }
}

void DosCommandInterpreter::Copy(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  for (const std::string& a : arguments) {
    // Switches such as /Y or /B change nothing here.
    if (a.size() == 2 && a[0] == '/') continue;
    names.push_back(a);
  }
  if (names.empty()) {
    console_.PrintLine("Required parameter missing");
    return;
  }
  const std::string& source_name = names[0];
  std::string source = LinuxPath(source_name);
  int source_fd =
      source.empty() || !IsRegularFile(source) ? -1 : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (source_fd < 0) {
    console_.PrintLine("File not found - " + source_name);
    console_.PrintLine("        0 file(s) copied");
    return;
  }
  CopyTo(source_fd, source, names);
  ::close(source_fd);
}

void DosCommandInterpreter::CopyTo(int source_fd, const std::string& source,
                                  const std::vector<std::string>& names) {
  std::string destination;
  if (names.size() >= 2) {
    destination = LinuxPath(names[1]);
    if (destination.empty()) {
      console_.PrintLine("Invalid path");
      console_.PrintLine("        0 file(s) copied");
      return;
    }
    if (IsDirectory(destination)) destination += "/" + BaseName(source);
  } else {
    destination = working_directory_ + "/" + BaseName(source);
  }
  if (MatchPathCase(destination) == source) {
    console_.PrintLine("File cannot be copied onto itself");
    console_.PrintLine("        0 file(s) copied");
    return;
  }
  // A temporary file beside the destination, renamed over it: a copy that
  // fails or is stopped half-way leaves the old destination whole.
  int err = IsDirectory(FolderOf(destination))
                ? CopyFileAtomically(source_fd, destination, interrupts_)
                : ENOENT;
  if (err != 0) {
    // A copy stopped by a signal only says that nothing was copied.
    if (err != EINTR) console_.PrintLine("Insufficient disk space or write error");
    console_.PrintLine("        0 file(s) copied");
    return;
  }
  console_.PrintLine("        1 file(s) copied");
}

void DosCommandInterpreter::RunProgram(const std::vector<std::string>& words) {
  std::string program = LinuxPath(words[0]);
  if (!program.empty() && !IsRegularFile(program) && !EndsWithBat(program)) {
    std::string bat = MatchPathCase(program + ".BAT");
    if (IsRegularFile(bat)) program = bat;
  }
  bool batch = EndsWithBat(program);
  if (program.empty() || !IsRegularFile(program) ||
      (!batch && ::access(program.c_str(), X_OK) != 0)) {
    console_.PrintLine("Bad command or file name");
    return;
  }
  std::vector<std::string> argv_text;
  if (batch) argv_text.push_back("/bin/sh");
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), words.begin() + 1, words.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  if (display_ != nullptr) {
    console_.Refresh();
    display_->Suspend();
  }
  pid_t pid = StartProgram(argv.data(), working_directory_);
  if (pid > 0) WaitForProgram(pid, interrupts_);
  if (display_ != nullptr) display_->Resume();
  if (pid < 0) console_.PrintLine("Bad command or file name");
}

}  // namespace suite
