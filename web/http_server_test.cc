// The pieces of the server that hold its rules: listen addresses and the
// loopback, the log line, the basic access header, the password hash and
// its file, and the slowing of wrong passwords.
#include "web/http_server.h"

#include <gtest/gtest.h>

#include "web/login_throttle.h"
#include "web/password_hash.h"
#include "web/talweb.h"

namespace talweb {
namespace {

TEST(ListenAddressTest, HostAndPort) {
  struct Case {
    std::string text;
    bool ok;
    std::string host;
    int port;
    bool loopback;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080, true},
      {"127.1.2.3:80", true, "127.1.2.3", 80, true},
      {"[::1]:8443", true, "::1", 8443, true},
      {"localhost:0", true, "localhost", 0, true},
      {"0.0.0.0:8080", true, "0.0.0.0", 8080, false},
      {"192.168.1.10:8080", true, "192.168.1.10", 8080, false},
      {"[::]:8080", true, "::", 8080, false},
      {"8080", false, "", 0, false},
      {"host:65536", false, "", 0, false},
      {"host:-1", false, "", 0, false},
      {"ho st:80", false, "", 0, false},
      {"h;rm -rf /:80", false, "", 0, false},
  };
  for (const Case& c : cases) {
    ListenAddress a;
    std::string problem;
    ASSERT_EQ(ParseListenAddress(c.text, &a, &problem), c.ok) << c.text;
    // After a refusal there is no address to compare.
    if (!c.ok) continue;
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(IsLoopback(a.host), c.loopback) << c.text;
  }
}

TEST(ServingTest, OffTheLoopbackOnlyWithPasswordAndTls) {
  // The default address is on the loopback, so it may serve with neither password nor TLS. The
  // steps below go off it and add what is asked for one piece at a time; the second argument says
  // whether there is a password.
  TalwebOptions o;
  EXPECT_EQ(RefusedServing(o, false), "");
  o.address.host = "0.0.0.0";
  EXPECT_NE(RefusedServing(o, false).find("password"), std::string::npos);
  EXPECT_NE(RefusedServing(o, true).find("TLS"), std::string::npos);
  o.certificate = "c.pem";
  o.private_key = "k.pem";
  EXPECT_EQ(RefusedServing(o, true), "");
}

TEST(RequestLineTest, OneLineWhateverTheTarget) {
  std::string line = RequestLine("10.0.0.1", "GET", "/a\r\n\x1b[2J\"x", 404, 12, 1.25);
  // 1.25 is exact in binary and lies halfway, so "%.1f" rounds it to the even digit, 1.2.
  EXPECT_EQ(line, "10.0.0.1 \"GET /a\\x0D\\x0A\\x1B[2J\\x22x\" 404 12 1.2ms");
  std::string longest = RequestLine("a", "GET", "/" + std::string(5000, 'x'), 414, 0, 0);
  // 300 characters of the target, the dots and the other fields come to 323.
  EXPECT_LT(longest.size(), 400u);
}

TEST(BasicPasswordTest, OnlyAWellFormedHeader) {
  std::string password;
  EXPECT_TRUE(BasicPassword("Basic dGFydm86c2XDsW9yOjE=", &password));  // tarvo:señor:1
  EXPECT_EQ(password, "señor:1");
  EXPECT_FALSE(BasicPassword("Bearer abc", &password));
  // The exclamation mark is outside the Base64 alphabet, so decoding fails.
  EXPECT_FALSE(BasicPassword("Basic !!!", &password));
  EXPECT_FALSE(BasicPassword("Basic dGFydm8=", &password));  // no colon
}

TEST(PasswordHashTest, SaltedSlowAndNeverInTheClear) {
  std::string hash = HashPassword("la clave de la fonda");
  // The prefix marks a yescrypt hash in crypt's format.
  ASSERT_EQ(hash.rfind("$y$", 0), 0u);
  EXPECT_NE(HashPassword("la clave de la fonda"), hash) << "a fresh salt each time";
  std::string file = PasswordFileText(hash);
  EXPECT_EQ(file.find("clave"), std::string::npos);
  EXPECT_EQ(HashOfPasswordFile(file), hash);
  EXPECT_TRUE(PasswordMatches("la clave de la fonda", HashOfPasswordFile(file)));
  EXPECT_FALSE(PasswordMatches("la clave de la fond", hash));
  EXPECT_FALSE(PasswordMatches("", hash));
  // A file with the bare password in it yields no hash, rather than being taken for one.
  EXPECT_EQ(HashOfPasswordFile("la clave de la fonda\n"), "");
  // A stored text that is no hash must not match even itself, which a plain comparison would
  // allow.
  EXPECT_FALSE(PasswordMatches("x", "x"));
}

TEST(LoginThrottleTest, WrongPasswordsInARowWaitLongerAndLonger) {
  LoginThrottle t;
  int64_t now = 1000000;
  // The clock stands still here, so the free tries are free by their count and not because time
  // has passed.
  for (int i = 0; i < kFreeTries; ++i) {
    EXPECT_EQ(t.WaitBeforeTry("a", now), 0);
    t.Failed("a", now);
  }
  EXPECT_EQ(t.WaitBeforeTry("a", now), 0);  // the fourth try is checked at once
  // The wait doubles with each further failure and is capped at 60 seconds, where doubling would
  // give 64.
  int64_t expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
  for (int64_t wait : expected) {
    t.Failed("a", now);
    EXPECT_EQ(t.WaitBeforeTry("a", now), wait);
    EXPECT_EQ(t.WaitBeforeTry("b", now), 0) << "another address is not held up";
    // Moves to the exact end of the wait, when the next try must already be open.
    now += wait;
    EXPECT_EQ(t.WaitBeforeTry("a", now), 0);
  }
  t.Succeeded("a");
  // Without the reset by Succeeded, this failure would bring another wait of 60 seconds.
  t.Failed("a", now);
  EXPECT_EQ(t.WaitBeforeTry("a", now), 0);
}

TEST(TalwebArgumentsTest, RefusedAndTaken) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  // --clave goes with --archivo-clave but not with the serving option --escuchar. A certificate
  // needs its key, --escuchar needs a value, and unknown options and loose words are refused.
  const Case cases[] = {
      {{}, true},
      {{"--escuchar", "127.0.0.1:9000"}, true},
      {{"--clave"}, true},
      {{"--clave", "--archivo-clave", "/tmp/c"}, true},
      {{"--clave", "--escuchar", "127.0.0.1:9000"}, false},
      {{"--certificado", "c.pem"}, false},
      {{"--escuchar"}, false},
      {{"--otro"}, false},
      {{"LPT1"}, false},
  };
  for (const Case& c : cases) {
    TalwebOptions o;
    std::string problem;
    EXPECT_EQ(ParseTalwebArguments(c.args, &o, &problem), c.ok) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace talweb
