// ECHO, CLS, PAUSE and TYPE: what the batch files show.
#include "dos/command_interpreter.h"

#include "dos/batch_reader.h"
#include "dos/dos_reason.h"

namespace suite {
namespace {

constexpr size_t kTypePiece = 64 * 1024;
const char kPausePrompt[] = "Press any key to continue . . .";

// A line of a text file as the screen shows it: tabs to the next column of eight.
std::string ExpandTabs(const std::string& line) {
  if (line.find('\t') == std::string::npos) return line;
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    do {
      out += ' ';
    } while (out.size() % 8 != 0);
  }
  return out;
}

}  // namespace

int DosCommandInterpreter::Echo(RunState& run, const std::string& rest) {
  // The character after ECHO (a blank, ".") only separates; "ECHO." shows an
  // empty line.
  bool dot = !rest.empty() && rest[0] == '.';
  std::string text = rest.empty() ? "" : rest.substr(1);
  std::string word = Trimmed(text);
  if (!dot && word.empty()) {
    Say(run, run.echo ? "ECHO is on" : "ECHO is off");
  } else if (!dot && IsWord(word, "OFF")) {
    run.echo = false;
  } else if (!dot && IsWord(word, "ON")) {
    run.echo = true;
  } else {
    Say(run, text);
  }
  return 0;
}

int DosCommandInterpreter::ClearScreen(RunState& run) {
  // Redirected, the screen is left as it is.
  if (run.output != nullptr) return 0;
  console_.set_cells(ScreenCells{});
  console_.Locate(1, 1);
  return 0;
}

int DosCommandInterpreter::Pause(RunState& run) {
  Print(run, kPausePrompt);
  // Nobody to press a key (a scheduled run, no input left): no wait.
  WaitForKey();
  EndLine(run);
  return 0;
}

int DosCommandInterpreter::Type(RunState& run, const std::string& rest) {
  std::vector<std::string> names = SplitCommandLine(rest);
  if (names.empty()) return Fail(run, "Required parameter missing");
  int status = 0;
  std::string piece(kTypePiece, '\0');
  for (const std::string& name : names) {
    FileMatches matches = MatchFiles(run.places, files_, name, PathUse::kContent);
    std::string refusal = Refusal(matches.outcome, matches.error, FileStep::kReading, "File not found - " + name);
    if (refusal.empty() && matches.files.empty()) refusal = "File not found - " + name;
    if (!refusal.empty()) {
      status = Fail(run, refusal);
      continue;
    }
    for (const MatchedFile& file : matches.files)
      if (TypeFile(run, file.path, piece) != 0) status = 1;
  }
  return status;
}

int DosCommandInterpreter::TypeFile(RunState& run, const std::string& path, std::string& piece) {
  std::unique_ptr<FileHandle> file;
  FileError error = files_.Open(path, OpenMode::kReadOnly, FileLock::kNone, &file);
  std::string line;  // the screen's line so far
  uint64_t offset = 0;
  bool ended = error.failed();
  while (!ended) {
    size_t got = 0;
    error = file->ReadAt(offset, piece.data(), piece.size(), &got);
    if (error.failed()) break;
    offset += got;
    ended = got < piece.size();
    // The text ends at its end-of-file mark.
    size_t mark = piece.find('\x1a');
    if (mark < got) {
      got = mark;
      ended = true;
    }
    if (run.output != nullptr) {
      Print(run, piece.substr(0, got));
      continue;
    }
    for (size_t i = 0; i < got; ++i) {
      char c = piece[i];
      if (c != '\n' && line.size() < kMaxBatchLine) {
        line += c;
        continue;
      }
      if (c != '\n') line += c;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Say(run, ExpandTabs(line));
      line.clear();
    }
  }
  if (!line.empty()) Say(run, ExpandTabs(line));
  if (error.failed()) return Fail(run, DosReason(error, FileStep::kReading));
  return 0;
}

}  // namespace suite
