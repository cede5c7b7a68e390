// The words of DOS command lines, as the built-in commands read them.
#pragma once

#include <string>
#include <vector>

namespace suite {

// The words of a command line: separated by blanks, a double-quoted word may
// hold blanks.
std::vector<std::string> SplitCommandLine(const std::string& line);

// The parameters of a batch file as %1 to %9 give them: separated by blanks,
// tabs, commas, semicolons and "="; a double-quoted one keeps its quotes and
// may hold any of those.
std::vector<std::string> SplitBatchParameters(const std::string& text);

// Letters compared without regard to case, as DOS compares words and names.
bool SameIgnoringCase(const std::string& a, const std::string& b);

// DOS words are matched without regard to case.
bool IsWord(const std::string& word, const char* name);

// The text without its leading and trailing blanks and tabs.
std::string Trimmed(const std::string& text);
std::string TrimmedLeft(const std::string& text);

// The arguments without their switches: /Y, /B or /Q change nothing here.
std::vector<std::string> WithoutSwitches(const std::vector<std::string>& arguments);

// The commands the interpreter runs itself.
enum class Builtin {
  kNone,  // a program or a batch file
  kCall, kCd, kCls, kCopy, kDel, kDrive, kEcho, kGoto, kIf, kMd, kPause, kRd, kRem, kRen, kSet,
  kShift, kType,
};

// A command line split after its command: DOS knows a built-in command also
// when a delimiter follows it without a blank ("CD..", "ECHO.", "COPY/Y"),
// and "X:" alone is the drive command. `rest` is the text after the
// command's name, as written; for a program it is the whole line.
struct CommandWord {
  Builtin builtin = Builtin::kNone;
  std::string rest;
};
CommandWord SplitCommandWord(const std::string& line);

// "D:..." names a drive.
bool HasDriveLetter(const std::string& name);

}  // namespace suite
