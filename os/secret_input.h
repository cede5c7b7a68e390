// A secret typed by a person (talweb's password): read from the terminal
// with its echo off, asked twice so that a typing slip is caught, or, when
// standard input is no terminal (a script), one line of it.
#pragma once

#include <string>

namespace suite {

enum class SecretRead { kRead, kMismatch, kEmpty, kNoInput };

// `prompt` and `again` go to the terminal (standard error).
SecretRead ReadSecret(const std::string& prompt, const std::string& again, std::string* secret);

}  // namespace suite
