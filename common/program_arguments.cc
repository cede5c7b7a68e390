/*
 * Works out how a command line is to be answered, but prints nothing and ends nothing itself.
 * AnswerFor gives back either nothing or a status with the text for each output stream. HelpText
 * builds the help from the program's own ProgramHelp, and the usage line is shared by the help and
 * the refusals.
 */
#include "common/program_arguments.h"

#include <cstring>

#include "common/exit_status.h"

namespace suite {

// Each setting, then its text from column 26.
const char* const kDriveRootHelp =
    "  TARVO_DRIVE_ROOT       folder that DOS paths beginning at a drive root are\n"
    "                         found below, such as the start program\n"
    "                         \\KALALM2\\KALPRE (default /)\n";
const char* const kNetworkRootHelp =
    "  TARVO_NETWORK_ROOT     folder of other hosts for network paths \\\\SERVER\\...\n"
    "                         (default /net)\n";
const char* const kPrinterTimeoutHelp =
    "  TARVO_PRINTER_TIMEOUT  seconds the printer may take no byte before it is a\n"
    "                         printer fault (default 15)\n";
const char* const kSearchPathHelp =
    "  PATH                   where programs and batch files of a command are\n"
    "                         looked for after the working folder\n";

namespace {

// A status without a case here is listed in the help with no meaning beside it, so a new one needs
// its line.
const char* StatusMeaning(int status) {
  switch (status) {
    case kExitNormal: return "normal end";
    case kExitFatal: return "fatal error: the reason is on standard error";
    case kExitUsage: return "usage error: an argument the program does not take";
    case kExitSortFailed: return "the sorted PLU index could not be written";
    case kExitStaleQueue: return "reports printed from the old VENTAS.QUE: the queue copy failed";
    case kExitNoQueueDate: return "no sales counted: the date of VENTAS.QUE was wrong or missing";
    case kExitSignalBase: return "stopped by signal n (130 Ctrl-C, 129 SIGHUP, 143 SIGTERM)";
    default: return "";
  }
}

std::string UsageLine(const ProgramHelp& help) { return "usage: " + help.name + " [--help | --version]"; }

}  // namespace

std::string HelpText(const ProgramHelp& help) {
  std::string text = UsageLine(help) + "\n\n" + help.purpose + "\nFiles in the working folder:\n" +
                     help.files;
  if (!help.settings.empty()) text += "\nSettings:\n" + help.settings;
  text += "\nExit status:\n";
  for (int status : help.exit_statuses) {
    std::string number = status == kExitSignalBase ? "128+n" : std::to_string(status);
    // Padding the number to seven characters lines the meanings up: "0" gets six blanks, "128+n"
    // two. A longer number would wrap the unsigned subtraction.
    text += "  " + number + std::string(7 - number.size(), ' ') + StatusMeaning(status) + "\n";
  }
  return text;
}

std::optional<ArgumentAnswer> AnswerFor(int argc, const char* const* argv, const ProgramHelp& help) {
  if (argc <= 1) return std::nullopt;
  // An option counts only when it stands alone: --help with a second word is refused as too many
  // arguments.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return ArgumentAnswer{kExitNormal, HelpText(help), ""};
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return ArgumentAnswer{kExitNormal, help.name + " " TARVO_VERSION "\n", ""};
  // A copy, since control bytes are replaced in it. The cast below keeps bytes from 128 up, such
  // as those of an accented letter in UTF-8, from comparing as negative and being replaced too.
  std::string argument = argv[1];
  // The refused word is shown, but never as terminal control sequences.
  for (char& c : argument)
    if (static_cast<unsigned char>(c) < ' ' || c == 127) c = '?';
  std::string refused = argc == 2 ? "unknown argument " + argument : "too many arguments";
  return ArgumentAnswer{kExitUsage, "", help.name + ": " + refused + "; " + UsageLine(help) + "\n"};
}

}  // namespace suite
