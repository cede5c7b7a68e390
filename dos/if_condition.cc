/*
 * Parses what follows IF with one index that moves from left to right over the text. NOT is taken
 * first, then the next word picks EXIST, ERRORLEVEL or a comparison, and what is left becomes the
 * command. An absent piece, the command included, gives nullopt.
 */
#include "dos/if_condition.h"

#include <cctype>

#include "dos/command_words.h"

namespace suite {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(const std::string& text, size_t* i) {
  while (*i < text.size() && IsBlank(text[*i])) ++*i;
}

// The next run of characters up to a blank, or up to "==" when
// `stop_at_equals`; blanks inside double quotes belong to it.
std::string Operand(const std::string& text, size_t* i, bool stop_at_equals) {
  SkipBlanks(text, i);
  size_t start = *i;
  bool quoted = false;
  while (*i < text.size()) {
    char c = text[*i];
    if (!quoted && IsBlank(c)) break;
    if (!quoted && stop_at_equals && text.compare(*i, 2, "==") == 0) break;
    if (c == '"') quoted = !quoted;
    ++*i;
  }
  return text.substr(start, *i - start);
}

std::string WithoutQuotes(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '"') out += c;
  return out;
}

bool ParseLevel(const std::string& word, long* level) {
  // Nine digits at most keep the value, up to 999999999, within a 32-bit long; a sign is refused
  // as a non-digit.
  if (word.empty() || word.size() > 9) return false;
  *level = 0;
  for (char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *level = *level * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::optional<IfCondition> ParseIfCondition(const std::string& text) {
  IfCondition c;
  size_t i = 0;
  size_t before = i;
  std::string word = Operand(text, &i, false);
  if (IsWord(word, "NOT")) {
    c.negated = true;
    before = i;
    word = Operand(text, &i, false);
  }
  if (IsWord(word, "EXIST")) {
    c.kind = IfCondition::kExist;
    c.name = WithoutQuotes(Operand(text, &i, false));
    if (c.name.empty()) return std::nullopt;
  } else if (IsWord(word, "ERRORLEVEL")) {
    c.kind = IfCondition::kErrorLevel;
    if (!ParseLevel(Operand(text, &i, false), &c.level)) return std::nullopt;
  } else {
    // The word was read without stopping at "==", so for A==B ECHO x it holds A==B. Going back to
    // where it began lets the left operand be read again as A.
    i = before;
    c.kind = IfCondition::kSame;
    c.left = Operand(text, &i, true);
    SkipBlanks(text, &i);
    if (text.compare(i, 2, "==") != 0) return std::nullopt;
    i += 2;
    c.right = Operand(text, &i, false);
    if (c.left.empty() || c.right.empty()) return std::nullopt;
  }
  c.command = TrimmedLeft(text.substr(i));
  if (c.command.empty()) return std::nullopt;
  return c;
}

}  // namespace suite
