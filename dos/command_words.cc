/*
 * Splits command lines into words and recognises built-in commands by name. SplitCommandWord
 * decides what a line runs and hands back the text after the name, which the splitters can then
 * cut up: SplitCommandLine drops quotes, while SplitBatchParameters keeps them and knows more
 * delimiters. The functions share no state, and the name comparisons all go through
 * SameIgnoringCase.
 */
#include "dos/command_words.h"

#include <cctype>
#include <cstring>

namespace suite {
namespace {

struct BuiltinName {
  const char* name;
  Builtin builtin;
};

// Two names may share one command, as CD and CHDIR do. Whole names are compared, so the order does
// not matter and no name hides a longer one.
const BuiltinName kBuiltins[] = {
    {"CALL", Builtin::kCall}, {"CD", Builtin::kCd},       {"CHDIR", Builtin::kCd},    {"CLS", Builtin::kCls},
    {"COPY", Builtin::kCopy}, {"DEL", Builtin::kDel},     {"ERASE", Builtin::kDel},   {"ECHO", Builtin::kEcho},
    {"GOTO", Builtin::kGoto}, {"IF", Builtin::kIf},       {"MD", Builtin::kMd},       {"MKDIR", Builtin::kMd},
    {"PAUSE", Builtin::kPause}, {"RD", Builtin::kRd},     {"RMDIR", Builtin::kRd},    {"REM", Builtin::kRem},
    {"REN", Builtin::kRen},   {"RENAME", Builtin::kRen},  {"SET", Builtin::kSet},     {"SHIFT", Builtin::kShift},
    {"TYPE", Builtin::kType},
};

// What may follow a built-in command's name without a blank.
bool EndsCommandName(char c) { return std::strchr(" \t.\\/;,=+\"", c) != nullptr; }

bool IsParameterDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    // Quotes count only at the start of a word: "A B"C gives the words A B and C. An empty pair
    // gives an empty word.
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line. The index then ends up one past the size,
      // which the loop conditions allow for.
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

std::vector<std::string> SplitBatchParameters(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsParameterDelimiter(text[i])) ++i;
    if (i >= text.size()) break;
    size_t start = i;
    bool quoted = false;
    while (i < text.size() && (quoted || !IsParameterDelimiter(text[i]))) {
      // A quote may open or close anywhere in a parameter, so X"A,B"Y stays one piece. Without a
      // closing quote the parameter runs to the end of the text.
      if (text[i] == '"') quoted = !quoted;
      ++i;
    }
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsWord(const std::string& word, const char* name) { return SameIgnoringCase(word, name); }

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // The second search must succeed, since a character that is no blank was found above.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string TrimmedLeft(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? "" : text.substr(first);
}

// Just two characters starting with a slash count as a switch; a longer word such as /-Y stays in
// the list.
std::vector<std::string> WithoutSwitches(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  for (const std::string& a : arguments)
    if (!(a.size() == 2 && a[0] == '/')) names.push_back(a);
  return names;
}

bool HasDriveLetter(const std::string& name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

CommandWord SplitCommandWord(const std::string& line) {
  CommandWord word;
  word.rest = line;
  // Comes before the name scan, which would stop at the colon and take the line for a program.
  if (HasDriveLetter(line) && Trimmed(line.substr(2)).empty()) {
    word.builtin = Builtin::kDrive;
    return word;
  }
  size_t letters = 0;
  while (letters < line.size() && std::isalpha(static_cast<unsigned char>(line[letters]))) ++letters;
  // CD.. stops at the dot and goes on to the table with the name CD. COPY2 stops at a digit, which
  // ends no built-in name, so the whole line stays a program's.
  if (letters < line.size() && !EndsCommandName(line[letters])) return word;
  std::string name = line.substr(0, letters);
  // PLUPRU.BAT gets this far with the name PLUPRU, matches nothing and keeps the defaults: kNone
  // and the full line.
  for (const BuiltinName& b : kBuiltins) {
    if (IsWord(name, b.name)) {
      word.builtin = b.builtin;
      word.rest = line.substr(letters);
      break;
    }
  }
  return word;
}

}  // namespace suite
