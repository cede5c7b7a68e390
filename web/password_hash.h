// The password that opens the pages off the loopback, kept as a salted,
// slow hash (yescrypt, as the system keeps its users' passwords in
// /etc/shadow): the file holds "$y$..." and a line end, never the password.
#pragma once

#include <string>

namespace talweb {

// A new hash of the password with a fresh random salt; "" when the system
// cannot make one (no random source, no yescrypt).
std::string HashPassword(const std::string& password);

// True when the password is the one the hash was made of. Takes as long as
// making the hash, whatever the password.
bool PasswordMatches(const std::string& password, const std::string& hash);

// The hash as the password file holds it, and read back from it: one line,
// a hash this program can check ("" when the text is none).
std::string PasswordFileText(const std::string& hash);
std::string HashOfPasswordFile(const std::string& text);

}  // namespace talweb
