// The words of DOS command lines, as the built-in commands read them.
#pragma once

#include <string>
#include <vector>

namespace suite {

// The words of a command line: separated by blanks, a double-quoted word may
// hold blanks.
std::vector<std::string> SplitCommandLine(const std::string& line);

// Letters compared without regard to case, as DOS compares words and names.
bool SameIgnoringCase(const std::string& a, const std::string& b);

// DOS words are matched without regard to case.
bool IsWord(const std::string& word, const char* name);

// The line begins with the command name: "ECHO", "ECHO text", "ECHO." but
// not "ECHOES".
bool StartsWithWord(const std::string& line, const char* name);

// The text without its leading and trailing blanks and tabs.
std::string Trimmed(const std::string& text);

// The arguments without their switches: /Y, /B or /Q change nothing here.
std::vector<std::string> WithoutSwitches(const std::vector<std::string>& arguments);

}  // namespace suite
