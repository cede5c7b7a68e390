#include "os/process_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::TempDir;

std::string RealPathOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  std::string text = real != nullptr ? real : "";
  std::free(real);
  return text;
}

ProgramOutcome Shell(PosixProcessRunner& runner, const std::string& script, const std::string& folder,
                     std::vector<std::string> words = {}) {
  words.insert(words.begin(), {"-c", script, "sh"});
  return runner.Run("/bin/sh", words, folder);
}

TEST(ProcessRunner, RunsTheProgramWithItsWordsInItsFolderAndGivesItsStatus) {
  TempDir dir;
  PosixProcessRunner runner(nullptr);
  ProgramOutcome outcome =
      Shell(runner, "pwd > where; printf '%s|' \"$@\" > words; exit 3", dir.path(), {"A B", ";x", "$(id)"});
  EXPECT_EQ(outcome.end, ProgramOutcome::kExited);
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(dir.Read("where"), RealPathOf(dir.path()) + "\n");
  EXPECT_EQ(dir.Read("words"), "A B|;x|$(id)|");
  outcome = Shell(runner, "kill -TERM $$", dir.path());
  EXPECT_EQ(outcome.end, ProgramOutcome::kSignalled);
  EXPECT_EQ(outcome.status, SIGTERM);
}

TEST(ProcessRunner, WhatCannotStartSaysWhy) {
  TempDir dir;
  PosixProcessRunner runner(nullptr);
  ProgramOutcome missing = runner.Run(dir.File("NOSUCH"), {}, dir.path());
  EXPECT_EQ(missing.end, ProgramOutcome::kNotStarted);
  EXPECT_EQ(missing.system_error, ENOENT);
  ProgramOutcome no_folder = runner.Run("/bin/true", {}, dir.File("NOSUCH"));
  EXPECT_EQ(no_folder.end, ProgramOutcome::kNotStarted);
  EXPECT_EQ(no_folder.system_error, ENOENT);
}

// The child gets every signal back at its default and none held, whatever
// this program ignores or holds; and an ignored SIGCHLD does not take the
// child's status away.
TEST(ProcessRunner, TheChildStartsWithDefaultSignalsAndItsStatusIsKept) {
  TempDir dir;
  struct sigaction ignore {}, old_int {}, old_pipe {}, old_child {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGPIPE, &ignore, &old_pipe);
  ::sigaction(SIGCHLD, &ignore, &old_child);
  sigset_t term, before;
  sigemptyset(&term);
  sigaddset(&term, SIGUSR2);
  ::sigprocmask(SIG_BLOCK, &term, &before);
  PosixProcessRunner runner(nullptr);
  ProgramOutcome outcome = Shell(runner, "grep -E '^Sig(Blk|Ign)' /proc/self/status > state; exit 5", dir.path());
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGPIPE, &old_pipe, nullptr);
  ::sigaction(SIGCHLD, &old_child, nullptr);
  EXPECT_EQ(outcome.end, ProgramOutcome::kExited);
  EXPECT_EQ(outcome.status, 5);
  // The C library's own signals above 31 are its business.
  unsigned long long blocked = 0, ignored = 0;
  ASSERT_EQ(std::sscanf(dir.Read("state").c_str(), "SigBlk: %llx SigIgn: %llx", &blocked, &ignored), 2);
  EXPECT_EQ(blocked, 0u);
  EXPECT_EQ(ignored & 0x7fffffffu, 0u) << std::hex << ignored;
}

volatile sig_atomic_t g_hangup = 0;
void OnHangUp(int signal) { g_hangup = signal; }

struct HangUps : Interrupts {
  int Pending() override { return g_hangup; }
};

// A stop signal that reaches this program while the child runs wakes the
// wait at once and is passed on, whenever it comes: here the child sends it
// as soon as it starts, and then would sleep for a long time.
TEST(ProcessRunner, AStopSignalIsPassedOnToTheChild) {
  TempDir dir;
  struct sigaction catch_it {}, old {};
  catch_it.sa_handler = OnHangUp;
  sigemptyset(&catch_it.sa_mask);
  ::sigaction(SIGHUP, &catch_it, &old);
  HangUps hang_ups;
  PosixProcessRunner runner(&hang_ups);
  for (int round = 0; round < 3; ++round) {
    g_hangup = 0;
    auto start = std::chrono::steady_clock::now();
    ProgramOutcome outcome = Shell(runner, "kill -HUP $PPID; exec sleep 20", dir.path());
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(g_hangup, SIGHUP);
    EXPECT_EQ(outcome.end, ProgramOutcome::kSignalled);
    EXPECT_EQ(outcome.status, SIGHUP);
    EXPECT_LT(took, std::chrono::seconds(5));
  }
  ::sigaction(SIGHUP, &old, nullptr);
  g_hangup = 0;
}

}  // namespace
}  // namespace suite
