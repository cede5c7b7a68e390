#include "os/program_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "common/cp437.h"
#include "common/null_devices.h"
#include "dos/command_interpreter.h"
#include "os/posix_devices.h"
#include "os/posix_file_system.h"
#include "common/printer.h"
#include "os/process_runner.h"
#include "os/terminal.h"

namespace suite {

std::string ScreenAsText(const Console& console) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = console.Text(row);
    size_t last = line.find_last_not_of(' ');
    line = last == std::string::npos ? "" : line.substr(0, last + 1);
    for (char& c : line)
      if (c == '\0') c = ' ';
    out += Cp437ToUtf8(line) + "\n";
  }
  return out;
}

Settings ReadSettings() {
  Settings settings;
  // An empty setting is as good as none: the standard folder stays.
  auto take = [](const char* name, std::string* value) {
    const char* text = std::getenv(name);
    if (text != nullptr && *text != '\0') *value = text;
  };
  take("TARVO_DRIVE_ROOT", &settings.roots.drive);
  take("TARVO_NETWORK_ROOT", &settings.roots.network);
  take("PATH", &settings.program_path);
  take("TARVO_HISTORY", &settings.history);
  take("TARVO_TIENDA", &settings.store);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string folder;
    if (letter != 'C') take((std::string("TARVO_DRIVE_") + letter).c_str(), &folder);
    if (!folder.empty()) settings.roots.other_drives[letter] = folder;
  }
  for (char** entry = environ; *entry != nullptr; ++entry) settings.environment.push_back(*entry);
  settings.printer_timeout_ms = PrinterTimeoutMilliseconds(std::getenv("TARVO_PRINTER_TIMEOUT"));
  return settings;
}

namespace {

// A program started with standard input, output or error closed would get
// that number for its first file, and then read a data file as keys or
// write the screen into it: the three are pointed at /dev/null first.
void OpenMissingStandardFiles() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      int opened = ::open("/dev/null", O_RDWR);
      if (opened >= 0 && opened != fd) ::close(opened);
    }
  }
}

}  // namespace

std::optional<int> AnswerArguments(int argc, const char* const* argv, const ProgramHelp& help) {
  std::optional<ArgumentAnswer> answer = AnswerFor(argc, argv, help);
  if (!answer) return std::nullopt;
  if (!answer->output.empty()) WriteAll(STDOUT_FILENO, answer->output);
  if (!answer->error.empty()) WriteAll(STDERR_FILENO, answer->error);
  return answer->status;
}

int RunOnThisMachine(int argc, const char* const* argv, const ProgramHelp& help, ProgramRun run) {
  OpenMissingStandardFiles();
  if (std::optional<int> answered = AnswerArguments(argc, argv, help)) return *answered;
  Settings settings = ReadSettings();
  TerminalMode mode;
  StopSignals signals(&mode);
  JobControlSignals job_control;
  ScreenTerminal terminal;
  TerminalKind kind = DetectTerminalKind(std::getenv("TERM"), std::getenv("COLORTERM"));
  // A terminal whose type allows no cursor moves gets the final screen as
  // text, like a log.
  bool on_screen = terminal.fd() >= 0 && kind.addressable;
  // Standard output that shows no screen gets the messages as they happen
  // and the final screen as text.
  bool output_is_log = !on_screen || !terminal.is_standard_output();
  TerminalDisplay display(mode, terminal.fd(), kind);
  TerminalKeyboard keyboard(STDIN_FILENO, job_control.wake_fd());
  LptPrinter printer(".", settings.printer_timeout_ms);
  PosixFileSystem files(".", settings.roots);
  PosixFileSystem command_files = PosixFileSystem::LinuxPaths();
  PosixProcessRunner runner(&signals);
  LocalClock clock;
  RealSleeper sleeper;
  StandardStreamsLog log(help.name, output_is_log, on_screen && ::isatty(STDERR_FILENO) != 0);

  // Nothing is drawn when no terminal shows the screen.
  NoDisplay no_display;
  Display& shown = on_screen ? static_cast<Display&>(display) : no_display;
  // The command interpreter writes on the session's console, so it comes
  // with the session; until then no command can run.
  NoShell no_shell_yet;
  // Pauses to read a text are skipped when no terminal shows the screen
  // (the console knows); the pause between tries at a locked file is
  // waited always, so that a scheduled run does not hammer the share.
  Env env{shown, keyboard, printer, files, no_shell_yet, clock, sleeper, signals, log, runner, settings};

  int exit_code = kExitNormal;
  {
    Session session(env);
    DosCommandInterpreter shell(session.console, session.env, command_files);
    session.env.shell = shell;
    mode.Enter();
    try {
      run(session);
      exit_code = session.exit_status;
    } catch (const ProgramEnd& end) {
      exit_code = end.exit_code;
    } catch (const std::exception& e) {
      log.Fault(e.what());
      exit_code = kExitFatal;
    }
    // What the program printed before it ended reaches the paper, once,
    // unless a stop signal or a faulty printer says not to wait for it. A
    // run whose paper did not all reach the printer did not end normally.
    if (FinishPrinting(session) > 0 && exit_code == kExitNormal) exit_code = kExitFatal;
    session.console.Refresh();
    // The screen stays; the shell's prompt comes below it.
    if (on_screen) display.Leave();
    mode.Leave();
    if (output_is_log) WriteAll(STDOUT_FILENO, ScreenAsText(session.console));
    log.EndOfRun();
  }
  return exit_code;
}

}  // namespace suite
