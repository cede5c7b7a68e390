#include "dos/copy_arguments.h"

#include "dos/command_words.h"

namespace suite {
namespace {

// One piece of a COPY line: a name, a "+", or a switch (without its "/").
struct Piece {
  enum Kind { kName, kPlus, kSwitch };
  Kind kind;
  std::string text;
};

// A word of the line cut at its "+" signs and switches: "A+B/B" is A, +, B, /B.
void CutWord(const std::string& word, std::vector<Piece>* pieces) {
  size_t i = 0;
  while (i < word.size()) {
    if (word[i] == '+') {
      pieces->push_back({Piece::kPlus, "+"});
      ++i;
    } else if (word[i] == '/') {
      size_t end = word.find_first_of("+/", i + 1);
      if (end == std::string::npos) end = word.size();
      pieces->push_back({Piece::kSwitch, word.substr(i + 1, end - i - 1)});
      i = end;
    } else {
      size_t end = word.find_first_of("+/", i);
      if (end == std::string::npos) end = word.size();
      pieces->push_back({Piece::kName, word.substr(i, end - i)});
      i = end;
    }
  }
}

}  // namespace

CopyArguments ParseCopyArguments(const std::string& text) {
  std::vector<Piece> pieces;
  for (const std::string& word : SplitCommandLine(text)) CutWord(word, &pieces);
  CopyArguments a;
  std::optional<bool> mode;      // the /A or /B in force for the names to come
  // The name just before, which a /A or /B also takes.
  enum { kNoName, kSourceName, kDestinationName } last_name = kNoName;
  bool after_plus = false;
  for (const Piece& piece : pieces) {
    if (piece.kind == Piece::kPlus) {
      after_plus = true;
      last_name = kNoName;
      continue;
    }
    if (piece.kind == Piece::kSwitch) {
      if (IsWord(piece.text, "Y")) {
        a.ask_before_overwriting = false;
      } else if (IsWord(piece.text, "-Y")) {
        a.ask_before_overwriting = true;
      } else if (IsWord(piece.text, "V")) {
        a.verify = true;
      } else if (IsWord(piece.text, "A") || IsWord(piece.text, "B")) {
        mode = IsWord(piece.text, "A");
        if (last_name == kSourceName) a.sources.back().text = mode;
        if (last_name == kDestinationName) a.destination->text = mode;
      } else {
        a.error = "Invalid switch - /" + piece.text;
        return a;
      }
      continue;
    }
    CopyName name{piece.text, mode};
    if (a.sources.empty() || after_plus) {
      a.joined = a.joined || after_plus;
      a.sources.push_back(name);
      last_name = kSourceName;
    } else if (!a.destination) {
      a.destination = name;
      last_name = kDestinationName;
    } else {
      a.error = "Too many parameters - " + piece.text;
      return a;
    }
    after_plus = false;
  }
  if (a.sources.empty()) a.error = "Required parameter missing";
  return a;
}

}  // namespace suite
