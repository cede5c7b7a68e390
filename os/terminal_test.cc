#include "os/terminal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "common/cp437.h"
#include "common/keys.h"

namespace suite {
namespace {

TEST(TerminalKeyboard, ReadsSequencesALoneEscAndTheEndOfInputFromAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  TerminalKeyboard keyboard(fds[0]);
  EXPECT_EQ(keyboard.Poll(), "");  // nothing typed: no wait
  const std::string typed = "a\x1b[A\x1b";
  ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(keyboard.Wait(), "a");
  EXPECT_EQ(keyboard.Wait(), ExtendedKey(kUp));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keyboard.Wait(), "\x1b");  // alone: after the short wait for more
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(keyboard.Ended());
  ::close(fds[1]);
  EXPECT_EQ(keyboard.Wait(), "");  // the input has ended: no hang
  EXPECT_TRUE(keyboard.Ended());
  EXPECT_EQ(keyboard.Poll(), "");
  ::close(fds[0]);
}

// What a display wrote to a pipe standing in for the terminal.
std::string Drain(int fd) {
  std::string bytes;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
  return bytes;
}

TEST(TerminalDisplay, AfterAChildProgramPaintsAfreshWithTheCursorShape) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
  TerminalMode mode;
  TerminalKind kind = DetectTerminalKind("xterm-256color", nullptr);
  TerminalDisplay display(mode, fds[1], kind);
  Console console(display);
  console.SetCursorShape(CursorShape::kBlock);
  console.Print("SISTEMA");
  console.Refresh();
  Drain(fds[0]);
  console.Refresh();
  EXPECT_EQ(Drain(fds[0]).find(" q"), std::string::npos);  // nothing new, no shape

  display.Suspend();  // the child program gets the terminal as the shell left it
  EXPECT_EQ(Drain(fds[0]), ResetSequence(kind));
  console.Refresh();
  EXPECT_EQ(Drain(fds[0]), "");  // nothing is drawn while the child runs
  display.Resume();
  console.Refresh();
  std::string after = Drain(fds[0]);
  EXPECT_NE(after.find(std::string(25, '\n')), std::string::npos);  // the child's lines go up
  EXPECT_NE(after.find("SISTEMA"), std::string::npos);
  EXPECT_NE(after.find("\x1b[1 q"), std::string::npos);  // the block cursor again

  display.Leave();
  EXPECT_EQ(Drain(fds[0]), LeaveSequence(kind));
  console.Refresh();
  EXPECT_EQ(Drain(fds[0]), "");  // the shell has the terminal now
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(TerminalKeyboard, AWakeEndsAWaitAndKeepsWhatWasTyped) {
  int keys[2], wake[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::pipe(wake), 0);
  TerminalKeyboard keyboard(keys[0], wake[0]);
  ASSERT_EQ(::write(wake[1], "", 1), 1);
  EXPECT_EQ(keyboard.Wait(), "");  // woken with no key: back to the caller, no hang
  EXPECT_FALSE(keyboard.Ended());
  ASSERT_EQ(::write(wake[1], "", 1), 1);
  ASSERT_EQ(::write(keys[1], "5", 1), 1);
  EXPECT_EQ(keyboard.Wait(), "5");  // woken, and the key that came with it
  for (int fd : {keys[0], keys[1], wake[0], wake[1]}) ::close(fd);
}

}  // namespace
}  // namespace suite
