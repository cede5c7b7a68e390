// Code page 437 is the character set of every file, screen cell and printer
// byte of the suite. The terminal layer converts to and from UTF-8 here and
// nowhere else; literal texts with accents are converted once with Cp437().
#pragma once

#include <string>

namespace suite {

char32_t Cp437ToUnicode(unsigned char byte);
// The CP437 byte of a code point, or -1 when the code page has none.
int UnicodeToCp437(char32_t cp);
void AppendCp437AsUtf8(std::string& out, unsigned char byte);
std::string Cp437ToUtf8(const std::string& text);
// Characters without a CP437 form become "?".
std::string Utf8ToCp437(const std::string& text);

// A literal of the source (UTF-8) as the suite's bytes.
inline std::string Cp437(const char* utf8) { return Utf8ToCp437(utf8); }

}  // namespace suite
