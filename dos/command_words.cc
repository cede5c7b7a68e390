#include "dos/command_words.h"

#include <cctype>
#include <cstring>

namespace suite {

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

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsWord(const std::string& word, const char* name) { return SameIgnoringCase(word, name); }

bool StartsWithWord(const std::string& line, const char* name) {
  size_t n = std::strlen(name);
  return line.size() >= n && SameIgnoringCase(line.substr(0, n), name) &&
         (line.size() == n || line[n] == ' ' || line[n] == '\t' || line[n] == '.');
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> WithoutSwitches(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  for (const std::string& a : arguments)
    if (!(a.size() == 2 && a[0] == '/')) names.push_back(a);
  return names;
}

}  // namespace suite
