/*
 * Reads a secret from standard input, twice with echo off at a terminal or once from a pipe or
 * file, and reports the outcome as a SecretRead.
 */
#include "os/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace suite {
namespace {

// One line from standard input, echo off when it is a terminal.
bool ReadLine(bool terminal, const std::string& prompt, std::string* line) {
  termios saved{};
  if (terminal) {
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // TCSAFLUSH also discards unread input, so keys typed before the prompt do not become part of
    // the secret.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  // A last line without a line end still counts as read; only input that ends before any character
  // gives false.
  bool got = static_cast<bool>(std::getline(std::cin, *line));
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return got;
}

}  // namespace

// `*secret` is written only when the result is kRead.
SecretRead ReadSecret(const std::string& prompt, const std::string& again, std::string* secret) {
  bool terminal = isatty(STDIN_FILENO) == 1;
  std::string first, second;
  if (!ReadLine(terminal, prompt, &first)) return SecretRead::kNoInput;
  if (first.empty()) return SecretRead::kEmpty;
  if (terminal) {
    if (!ReadLine(terminal, again, &second)) return SecretRead::kNoInput;
    if (second != first) return SecretRead::kMismatch;
  }
  *secret = first;
  return SecretRead::kRead;
}

}  // namespace suite
