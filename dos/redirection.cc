/*
 * Splits a line in one pass, copying what is not an output redirection into the command and moving
 * the name after each ">" into the target. Quotes stay in the command but are dropped from the
 * name.
 */
#include "dos/redirection.h"

#include "dos/command_words.h"

namespace suite {

LineRedirection SplitRedirection(const std::string& line) {
  LineRedirection r;
  bool quoted = false;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '>' && c != '<' && c != '|')) {
      r.command += c;
      ++i;
      continue;
    }
    if (c != '>') {
      r.input_or_pipe = true;
      r.command += c;
      ++i;
      continue;
    }
    // ">" or ">>", blanks, then the name up to a blank or the next sign.
    r.append = i + 1 < line.size() && line[i + 1] == '>';
    i += r.append ? 2 : 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string name;
    bool name_quoted = false;
    while (i < line.size() && (name_quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '>' &&
                                                line[i] != '<' && line[i] != '|'))) {
      if (line[i] == '"') {
        name_quoted = !name_quoted;
      } else {
        name += line[i];
      }
      ++i;
    }
    r.target = name;
    // Once false it stays false: in ECHO > > X the first sign has no name, and the X after the
    // second does not make up for it.
    r.complete = r.complete && !name.empty();
  }
  return r;
}

bool IsNulDevice(const std::string& name) { return IsWord(name, "NUL") || IsWord(name, "NUL:"); }

}  // namespace suite
