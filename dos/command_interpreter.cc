#include "dos/command_interpreter.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "dos/dos_path.h"
#include "os/posix_file_system.h"

namespace suite {
namespace {

// Batch files that run batch files: a file that runs itself stops here.
constexpr int kMaxBatchDepth = 8;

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

// DOS words are matched without regard to case.
bool IsWord(const std::string& word, const char* name) { return ::strcasecmp(word.c_str(), name) == 0; }

// "ECHO", "ECHO text", "ECHO." but not "ECHOES".
bool StartsWithWord(const std::string& line, const char* name) {
  size_t n = std::strlen(name);
  return line.size() >= n && ::strncasecmp(line.c_str(), name, n) == 0 &&
         (line.size() == n || line[n] == ' ' || line[n] == '\t' || line[n] == '.');
}

// Switches such as /Y, /B or /Q change nothing here.
std::vector<std::string> WithoutSwitches(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  for (const std::string& a : arguments)
    if (!(a.size() == 2 && a[0] == '/')) names.push_back(a);
  return names;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

// Reads the whole source; 0 or errno.
int ReadWhole(const std::string& path, std::string* bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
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

// Waits for the program to end; its wait status. A stop signal sent to this
// program alone is passed on to it, so that one signal ends both. The short
// naps (cut short by a signal) leave no moment in which a signal could go
// unseen.
int WaitForProgram(pid_t pid, Interrupts& interrupts) {
  constexpr struct timespec kNap = {0, 20 * 1000 * 1000};
  bool passed_on = false;
  for (;;) {
    int signal = interrupts.Pending();
    if (signal != 0 && !passed_on) passed_on = ::kill(pid, signal) == 0;
    int status = 0;
    pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return status;
    if (ended < 0 && errno != EINTR) return 0;
    ::nanosleep(&kNap, nullptr);
  }
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A file whose first line begins with "#!" is a script: the interpreter
// that line names, with its one argument, as the kernel would start it
// (also when the file, copied from a DOS machine, may not be executed).
// Nothing when the file is no script; no words when "#!" names nothing.
std::optional<std::vector<std::string>> ScriptInterpreter(const std::string& path) {
  char head[256] = {0};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ssize_t n = ::read(fd, head, sizeof head - 1);
  ::close(fd);
  if (n < 2 || head[0] != '#' || head[1] != '!') return std::nullopt;
  std::string line(head + 2, static_cast<size_t>(n - 2));
  line = Trimmed(line.substr(0, line.find_first_of("\r\n")));
  std::vector<std::string> words;
  if (line.empty()) return words;
  size_t blank = line.find_first_of(" \t");
  words.push_back(line.substr(0, blank));
  if (blank != std::string::npos) words.push_back(Trimmed(line.substr(blank)));
  return words;
}

// The files of folder that a DOS name matches, "*" and "?" as wildcards,
// without regard to case.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  if (name.find_first_of("*?") == std::string::npos) {
    std::string path = MatchPathCase(folder + "/" + name);
    if (IsRegularFile(path)) found.push_back(path);
    return found;
  }
  // DOS "*.*" means every file, also those without a dot.
  std::string pattern = name == "*.*" ? "*" : name;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* d = ::readdir(dir)) {
      std::string path = folder + "/" + d->d_name;
      if (::fnmatch(pattern.c_str(), d->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0 && IsRegularFile(path))
        found.push_back(path);
    }
    ::closedir(dir);
  }
  return found;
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

DosCommandInterpreter::DosCommandInterpreter(Console& console, Display& display, RunLog& log,
                                             Interrupts& interrupts, std::string working_directory)
    : console_(console),
      display_(display),
      log_(log),
      interrupts_(interrupts),
      working_directory_(std::move(working_directory)) {}

bool DosCommandInterpreter::Stopped() const {
  return interrupts_.Pending() != 0;
}

void DosCommandInterpreter::Say(const std::string& text) {
  console_.PrintLine(text);
  log_.Shown(text);
}

int DosCommandInterpreter::Fail(const std::string& command, const std::string& message) {
  Say(message);
  log_.Fault(command + ": " + message);
  return 1;
}

std::string DosCommandInterpreter::LinuxPath(const std::string& dos_name,
                                             const std::string& folder) const {
  auto path = DosToLinuxPath(dos_name);
  if (!path) return "";
  std::string full = (*path)[0] == '/' ? *path : folder + "/" + *path;
  return MatchPathCase(full);
}

int DosCommandInterpreter::Run(const std::string& command_line) {
  Batch batch;
  batch.folder = working_directory_;
  return Execute(command_line, batch);
}

int DosCommandInterpreter::Execute(const std::string& line, Batch& batch) {
  std::vector<std::string> words = SplitCommandLine(line);
  if (words.empty()) return 0;
  std::string saved_command = command_;
  command_ = line;
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  int status;
  if (IsWord(words[0], "COPY")) {
    status = Copy(arguments, batch);
  } else if (IsWord(words[0], "DEL") || IsWord(words[0], "ERASE")) {
    status = Delete(arguments, batch);
  } else if (IsWord(words[0], "CD") || IsWord(words[0], "CHDIR")) {
    status = ChangeFolder(arguments, batch);
  } else {
    status = RunProgram(words, batch);
  }
  command_ = saved_command;
  return status;
}

int DosCommandInterpreter::RunBatchFile(const std::string& path, const Batch& caller) {
  if (caller.depth >= kMaxBatchDepth) return Fail(command_, "Batch files nested too deep");
  std::string text;
  if (ReadWhole(path, &text) != 0) return Fail(command_, "Bad command or file name");
  // A DOS end-of-file mark ends the batch.
  size_t eof_mark = text.find('\x1a');
  if (eof_mark != std::string::npos) text.resize(eof_mark);
  Batch batch;
  batch.folder = caller.folder;
  batch.depth = caller.depth + 1;
  batch.echo = true;
  int status = 0;
  size_t at = 0;
  while (at < text.size() && !Stopped()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    status = RunBatchLine(line, batch);
    at = end + 1;
  }
  return status;
}

int DosCommandInterpreter::RunBatchLine(std::string line, Batch& batch) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  line.erase(0, first);
  bool quiet = line[0] == '@';
  if (quiet) line.erase(0, 1);
  if (line.empty() || line[0] == ':') return 0;  // a label: nothing to run
  if (batch.echo && !quiet) Say(line);
  std::string first_word = line.substr(0, line.find_first_of(" \t"));
  if (IsWord(first_word, "REM")) return 0;
  // Redirection and pipes are not understood: such a line runs nothing.
  if (line.find_first_of("<>|") != std::string::npos) return Fail(line, "Bad command or file name");
  if (StartsWithWord(line, "ECHO")) return Echo(line, batch);
  return Execute(line, batch);
}

int DosCommandInterpreter::Echo(const std::string& line, Batch& batch) {
  std::string rest = line.substr(4);
  if (rest.empty()) {
    Say(batch.echo ? "ECHO is on" : "ECHO is off");
    return 0;
  }
  std::string text = rest.substr(1);  // after the blank or the "." of "ECHO."
  std::string word = Trimmed(text);
  if (rest[0] != '.' && IsWord(word, "OFF")) {
    batch.echo = false;
  } else if (rest[0] != '.' && IsWord(word, "ON")) {
    batch.echo = true;
  } else {
    Say(text);
  }
  return 0;
}

int DosCommandInterpreter::Copy(const std::vector<std::string>& arguments, const Batch& batch) {
  std::vector<std::string> names = WithoutSwitches(arguments);
  if (names.empty()) return Fail(command_, "Required parameter missing");
  const std::string& source_name = names[0];
  std::string source = LinuxPath(source_name, batch.folder);
  auto not_copied = [&](const std::string& message) {
    Fail(command_, message);
    Say("        0 file(s) copied");
    return 1;
  };
  int source_fd =
      source.empty() || !IsRegularFile(source) ? -1 : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (source_fd < 0) return not_copied("File not found - " + source_name);
  int status = CopyTo(source_fd, source, names, batch);
  ::close(source_fd);
  return status;
}

int DosCommandInterpreter::CopyTo(int source_fd, const std::string& source,
                                  const std::vector<std::string>& names, const Batch& batch) {
  auto not_copied = [&](const std::string& message) {
    Fail(command_, message);
    Say("        0 file(s) copied");
    return 1;
  };
  std::string destination;
  if (names.size() >= 2) {
    destination = LinuxPath(names[1], batch.folder);
    if (destination.empty()) return not_copied("Invalid path");
    if (IsDirectory(destination)) destination += "/" + BaseName(source);
  } else {
    destination = batch.folder + "/" + BaseName(source);
  }
  if (MatchPathCase(destination) == source) return not_copied("File cannot be copied onto itself");
  // A temporary file beside the destination, renamed over it: a copy that
  // fails or is stopped half-way leaves the old destination whole.
  int err = IsDirectory(FolderOf(destination))
                ? CopyFileAtomically(source_fd, destination, interrupts_)
                : ENOENT;
  if (err == EINTR) {
    // Stopped by a signal: the program ends, nothing to report but that.
    Say("        0 file(s) copied");
    return 1;
  }
  if (err != 0) return not_copied("Insufficient disk space or write error");
  Say("        1 file(s) copied");
  return 0;
}

int DosCommandInterpreter::Delete(const std::vector<std::string>& arguments, const Batch& batch) {
  std::vector<std::string> names = WithoutSwitches(arguments);
  if (names.empty()) return Fail(command_, "Required parameter missing");
  int status = 0;
  for (const std::string& name : names) {
    // Only files of the batch's own folder: no path, no drive.
    if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") {
      status = Fail(command_, "Access denied - " + name);
      continue;
    }
    std::vector<std::string> matches = MatchingFiles(batch.folder, name);
    if (matches.empty()) {
      status = Fail(command_, "File not found - " + name);
      continue;
    }
    for (const std::string& path : matches)
      if (::unlink(path.c_str()) != 0) status = Fail(command_, "Access denied - " + BaseName(path));
  }
  return status;
}

int DosCommandInterpreter::ChangeFolder(const std::vector<std::string>& arguments, Batch& batch) {
  if (arguments.empty()) {
    Say(batch.folder);
    return 0;
  }
  // A folder below the working folder: never another drive or the root.
  const std::string& name = arguments[0];
  auto relative = DosToLinuxPath(name);
  std::string target = relative && (*relative)[0] != '/' && name.find(':') == std::string::npos
                           ? RealPath(MatchPathCase(batch.folder + "/" + *relative))
                           : "";
  std::string top = RealPath(working_directory_);
  bool below = !target.empty() && !top.empty() &&
               (target == top || target.compare(0, top.size() + 1, top + "/") == 0);
  if (!below || !IsDirectory(target)) return Fail(command_, "Invalid directory");
  batch.folder = target;
  return 0;
}

std::string DosCommandInterpreter::FindProgram(const std::string& dos_name,
                                               const std::string& folder) const {
  auto path = DosToLinuxPath(dos_name);
  if (!path) return "";
  // A program is a regular file that may be executed; a batch file needs
  // only to be read. The DOS user may leave the .BAT out.
  auto usable = [](const std::string& candidate) -> std::string {
    for (const std::string& c : {MatchPathCase(candidate), MatchPathCase(candidate + ".BAT")}) {
      if (!IsRegularFile(c)) continue;
      if (EndsWithBat(c) || ::access(c.c_str(), X_OK) == 0) return c;
    }
    return "";
  };
  if ((*path)[0] == '/') return usable(*path);
  std::string found = usable(folder + "/" + *path);
  if (!found.empty() || path->find('/') != std::string::npos) return found;
  const char* search = std::getenv("PATH");
  std::string folders = search != nullptr ? search : "";
  size_t at = 0;
  while (found.empty() && at <= folders.size()) {
    size_t colon = folders.find(':', at);
    if (colon == std::string::npos) colon = folders.size();
    std::string entry = folders.substr(at, colon - at);
    if (!entry.empty()) found = usable(entry + "/" + *path);
    at = colon + 1;
  }
  return found;
}

int DosCommandInterpreter::RunProgram(const std::vector<std::string>& words, const Batch& batch) {
  std::string program = FindProgram(words[0], batch.folder);
  if (program.empty()) return Fail(command_, "Bad command or file name");
  std::vector<std::string> argv_text;
  if (EndsWithBat(program)) {
    std::optional<std::vector<std::string>> interpreter = ScriptInterpreter(program);
    if (!interpreter) return RunBatchFile(program, batch);
    if (interpreter->empty()) return Fail(command_, "Bad command or file name");
    argv_text = *interpreter;
  }
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), words.begin() + 1, words.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  console_.Refresh();
  display_.Suspend();
  pid_t pid = StartProgram(argv.data(), batch.folder);
  int status = pid > 0 ? WaitForProgram(pid, interrupts_) : 0;
  display_.Resume();
  if (pid < 0) return Fail(command_, "Bad command or file name");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace suite
