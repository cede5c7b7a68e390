#include "common/record_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <vector>

#include "common/error_codes.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(RecordFields, LittleEndianNumbersAndPaddedText) {
  Record r(32, '\0');
  PutInt16(r, 1, -2);
  PutFloat(r, 3, 1.5f);
  PutDouble(r, 7, -0.1);
  PutText(r, 15, 5, "ABCDEFG");
  PutText(r, 20, 5, "AB");
  EXPECT_EQ(r.substr(0, 2), std::string("\xFE\xFF", 2));
  EXPECT_EQ(r.substr(2, 4), std::string("\x00\x00\xC0\x3F", 4));
  EXPECT_EQ(r.substr(6, 8), std::string("\x9A\x99\x99\x99\x99\x99\xB9\xBF", 8));
  EXPECT_EQ(GetInt16(r, 1), -2);
  EXPECT_EQ(GetFloat(r, 3), 1.5f);
  EXPECT_EQ(GetDouble(r, 7), -0.1);
  EXPECT_EQ(GetText(r, 15, 10), "ABCDEAB   ");
  // A field ending at the record's end stays within it; one reaching past
  // the end lengthens the record.
  PutText(r, 28, 5, "WXYZ");
  EXPECT_EQ(r.substr(27), "WXYZ ");
  PutText(r, 31, 5, "AB");
  EXPECT_EQ(r.substr(27), "WXYAB   ");
  EXPECT_EQ(GetName("  LA FONDA   ", 1, 13), "  LA FONDA");
  EXPECT_EQ(GetName("xx    yy", 3, 4), "    ");  // blanks only stay
}

TEST(RecordFile, PastTheEndReadsZerosAndWritingLengthens) {
  for (Caching caching : {Caching::kDirect, Caching::kInMemory}) {
    FakeMachine m;
    {
      RecordFile f(m.session, "A.VTA", 4, OpenMode::kReadWrite, 0, caching);
      EXPECT_EQ(f.RecordCount(), 0);
      EXPECT_EQ(f.Read(3), std::string(4, '\0'));
      f.Write(3, "abcd");
      f.Write(1, "xy");  // short records are padded with blanks
      EXPECT_EQ(f.Read(3), "abcd");
      EXPECT_EQ(f.Read(1), "xy  ");
      EXPECT_EQ(f.RecordCount(), 3);
      EXPECT_EQ(f.Read(0), std::string(4, '\0'));
    }
    EXPECT_EQ(m.dir.Read("A.VTA"), std::string("xy  ") + std::string(4, '\0') + "abcd");
  }
}

// A view is the record in place; a partial last record and records past the
// end read as zeros, in every kind of file and across read-ahead windows.
TEST(RecordFile, ViewsMatchReadsAndPartialRecordsEndInZeros) {
  FakeMachine m;
  std::string bytes;
  for (int i = 0; i < 1100; ++i) bytes += std::string(127, static_cast<char>('A' + i % 26)) + "\n";
  bytes += "tail";  // a last record of 4 bytes
  m.dir.Write("Q.QUE", bytes);
  for (Caching caching : {Caching::kDirect, Caching::kInMemory, Caching::kReadAhead}) {
    RecordFile f(m.session, "Q.QUE", 128, OpenMode::kReadOnly, 0, caching);
    ASSERT_EQ(f.RecordCount(), 1101);
    for (int64_t n : {1, 2, 1024, 1025, 1100, 1, 1100}) {
      std::string_view v = f.View(n);
      EXPECT_EQ(v, std::string_view(bytes).substr(static_cast<size_t>(n - 1) * 128, 128)) << n;
    }
    EXPECT_EQ(f.View(1101), "tail" + std::string(124, '\0'));
    EXPECT_EQ(f.View(1102), std::string(128, '\0'));
    EXPECT_EQ(f.Read(1101), std::string(f.View(1101)));
  }
}

// Walking a file by runs of whole records gives every record once, in
// order, as View gives it: across window ends that cut a record (1,000
// bytes do not divide 128 KB) and up to a partial last record, which comes
// alone as View pads it.
TEST(RecordFile, RunsOfWholeRecordsWalkTheFileAsViewsDo) {
  FakeMachine m;
  std::string bytes;
  for (int i = 0; i < 400; ++i) bytes += std::string(1000, static_cast<char>('A' + i % 26));
  bytes += "tail";
  m.dir.Write("R.DAT", bytes);
  for (Caching caching : {Caching::kDirect, Caching::kInMemory, Caching::kReadAhead}) {
    RecordFile f(m.session, "R.DAT", 1000, OpenMode::kReadOnly, 0, caching);
    int64_t n = 1;
    size_t runs = 0;
    while (n <= 401) {
      // A copy: the reads below may move the window the run lies in.
      std::string run(f.WholeRecordsFrom(n));
      ASSERT_FALSE(run.empty());
      ASSERT_EQ(run.size() % 1000, 0u);
      ++runs;
      std::string expected;
      for (int64_t k = n; k < n + static_cast<int64_t>(run.size() / 1000); ++k) expected += f.Read(k);
      ASSERT_EQ(run, expected) << n;
      n += static_cast<int64_t>(run.size() / 1000);
    }
    EXPECT_EQ(f.WholeRecordsFrom(401), "tail" + std::string(996, '\0'));
    EXPECT_EQ(runs, caching == Caching::kDirect ? 401u : caching == Caching::kInMemory ? 2u : 5u);
  }
}

// A sum added in place leaves the bytes of a read, change and write.
TEST(RecordFile, AddToDoubleInPlaceAndThroughTheFile) {
  for (Caching caching : {Caching::kDirect, Caching::kInMemory}) {
    FakeMachine m;
    {
      RecordFile f(m.session, "S.VTA", 16, OpenMode::kReadWrite, 0, caching);
      f.Write(1, std::string(16, '\0'));
      f.AddToDouble(1, 9, 2.5);
      f.AddToDouble(1, 9, -0.5);
      f.AddToDouble(3, 1, 1.25);  // past the end: the file grows
      EXPECT_EQ(GetDouble(f.View(1), 9), 2.0);
    }
    Record expected(48, '\0');
    PutDouble(expected, 9, 2.0);
    PutDouble(expected, 33, 1.25);
    EXPECT_EQ(m.dir.Read("S.VTA"), expected) << static_cast<int>(caching);
  }
}

// With a stop signal pending, as on the way out of a run it ends: the bytes
// land all the same, a record past the end reads as zero bytes around them,
// and a write that fails is neither reported nor waited for.
TEST(RecordFile, WritesOnTheWayOutMeetNeitherTheStopNorTheErrorHandler) {
  for (Caching caching : {Caching::kDirect, Caching::kInMemory}) {
    FakeMachine m;
    m.dir.Write("S.VTA", std::string(8, 'a'));
    {
      RecordFile f(m.session, "S.VTA", 8, OpenMode::kReadWrite, 0, caching);
      m.interrupts.signal = SIGTERM;
      f.WriteOnWayOut(1, 3, "XY");
      f.WriteOnWayOut(3, 7, "Z");
      if (caching == Caching::kDirect) {
        m.files.FailCall(m.files.faults().calls + 1, kDiskFull);
        f.WriteOnWayOut(2, 1, "Q");
        EXPECT_EQ(m.files.faults().failed_call, "WriteAt S.VTA");
      }
    }
    m.interrupts.signal = 0;
    RecordFile back(m.session, "S.VTA", 8);
    EXPECT_EQ(back.Read(1), "aaXYaaaa") << static_cast<int>(caching);
    EXPECT_EQ(back.Read(2), std::string(8, '\0'));
    EXPECT_EQ(back.Read(3), std::string(6, '\0') + "Z" + std::string(1, '\0'));
    EXPECT_EQ(m.keyboard.waits(), 0);
    EXPECT_EQ(m.session.console.Text(23, 1, 20), std::string(20, ' '));
  }
}

// Records held in memory are changed where they lie and written back at the
// close; a file not held so, or records it does not hold, give none.
TEST(RecordFile, RecordsHeldInMemoryAreChangedInPlace) {
  FakeMachine m;
  m.dir.Write("S.VTA", "aaaabbbb");
  {
    RecordFile direct(m.session, "S.VTA", 4);
    EXPECT_EQ(direct.HeldRecords(1), nullptr);
  }
  RecordFile f(m.session, "S.VTA", 4, OpenMode::kReadWrite, 0, Caching::kInMemory);
  EXPECT_EQ(f.HeldRecords(3), nullptr);
  {
    RecordFile empty(m.session, "E.VTA", 4, OpenMode::kReadWrite, 0, Caching::kInMemory);
    EXPECT_NE(empty.HeldRecords(0), nullptr);
  }
  char* records = f.HeldRecords(2);
  ASSERT_NE(records, nullptr);
  records[5] = 'X';
  EXPECT_EQ(f.Read(2), "bXbb");
  f.Close();
  EXPECT_EQ(m.dir.Read("S.VTA"), "aaaabXbb");
}

// A file held in memory is read in as far as the run reaches into it, a
// piece of 1 MiB at a time, and leaves the bytes that record-by-record
// access leaves: across pieces, past the end, and for a record written on
// the way out that memory does not hold yet.
TEST(RecordFile, AFileHeldInMemoryIsReadInAsFarAsTheRunReaches) {
  std::string bytes;
  for (int i = 0; i < 3500; ++i) bytes += std::string(1000, static_cast<char>('A' + i % 26));
  bytes += std::string(300, 'p');  // a partial last record
  std::map<Caching, std::string> left;
  for (Caching caching : {Caching::kDirect, Caching::kInMemory}) {
    FakeMachine m;
    m.dir.Write("BIG.VTA", bytes);
    RecordFile f(m.session, "BIG.VTA", 1000, OpenMode::kReadWrite, 0, caching);
    EXPECT_EQ(f.View(1), std::string_view(bytes).substr(0, 1000));
    if (caching == Caching::kInMemory) {
      EXPECT_EQ(m.files.reads("BIG.VTA"), 1);
    }
    f.WriteOnWayOut(3400, 5, "WAY");
    f.Write(1500, "X");
    // The record past the first piece brings in the next.
    if (caching == Caching::kInMemory) {
      EXPECT_EQ(m.files.reads("BIG.VTA"), 2);
    }
    f.AddToDouble(2500, 9, 1.5);
    EXPECT_EQ(f.View(3501), std::string(300, 'p') + std::string(700, '\0'));
    std::string way = bytes.substr(3399 * 1000, 1000).replace(4, 3, "WAY");
    EXPECT_EQ(f.View(3400), way);
    f.Write(3700, "END");
    EXPECT_EQ(f.RecordCount(), 3700);
    f.Close();
    left[caching] = m.dir.Read("BIG.VTA");
  }
  EXPECT_EQ(left[Caching::kInMemory], left[Caching::kDirect]);
}

// A file held in memory leaves the bytes that record-by-record access
// leaves, whatever it held before and however it grows: random writes,
// fills and sums, against the same on a file
// written through at once, the views compared after every step.
TEST(RecordFile, AFileHeldInMemoryGrowsAsTheFileDoes) {
  std::mt19937 random(27);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 60; ++round) {
    const size_t length = 1 + static_cast<size_t>(below(3) == 0 ? 1200 : 90);
    std::string before;
    int records_before = below(4) == 0 ? 0 : below(2000);
    for (int i = 0; i < records_before; ++i) before += std::string(length, static_cast<char>('a' + below(26)));
    if (below(3) == 0) before += std::string(static_cast<size_t>(below(static_cast<int>(length))), 'p');
    std::map<Caching, std::string> left;
    std::mt19937 steps_seed(random());
    for (Caching caching : {Caching::kDirect, Caching::kInMemory}) {
      std::mt19937 steps = steps_seed;
      auto step_below = [&steps](int n) { return static_cast<int>(steps() % static_cast<unsigned>(n)); };
      FakeMachine m;
      m.dir.Write("G.VTA", before);
      RecordFile f(m.session, "G.VTA", length, OpenMode::kReadWrite, 0, caching);
      std::vector<std::string> seen;
      for (int step = 0; step < 40; ++step) {
        int reach = records_before + 3000;
        int64_t n = 1 + step_below(reach);
        switch (step_below(5)) {
          case 0: f.Write(n, std::string(static_cast<size_t>(step_below(static_cast<int>(length) + 1)), 'W')); break;
          case 1: {
            int64_t last = n + step_below(step_below(2) == 0 ? 3 : 2500);
            f.FillRecords(n, last, step_below(2) == 0 ? '\0' : static_cast<char>('F' + step_below(3)));
            break;
          }
          case 2:
            if (length >= 8) f.AddToDouble(n, 1 + static_cast<size_t>(step_below(static_cast<int>(length) - 7)), 0.5);
            break;
          case 3: f.Reserve(n); break;
          default: break;
        }
        for (int64_t k : {n, n + 1, int64_t{1}, f.RecordCount(), f.RecordCount() + 1})
          seen.push_back(std::string(f.View(k)));
      }
      f.Close();
      left[caching] = m.dir.Read("G.VTA");
      for (const std::string& v : seen) left[caching] += v;
    }
    ASSERT_EQ(left[Caching::kInMemory], left[Caching::kDirect]) << "round " << round;
  }
}

// The records replaced, a record past the end with zero bytes before it,
// and every other byte as it was, in a file of more than one piece of the
// copy; a replacement that fails leaves the file whole and no copy beside it.
TEST(ReplaceRecords, PutsTheRecordsOverACopyOfTheWholeFile) {
  FakeMachine m;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += std::string(128, static_cast<char>('a' + i % 26));
  bytes += "part";
  m.dir.Write("P.QUE", bytes);
  ReplaceRecords(m.session, "P.QUE", 128, {{1, "NEW"}, {3002, "END"}});
  std::string expected = bytes;
  expected.replace(0, 128, "NEW" + std::string(125, ' '));
  expected.resize(3001 * 128, '\0');
  expected += "END" + std::string(125, ' ');
  EXPECT_EQ(m.dir.Read("P.QUE"), expected);
  // The disk fills at the first write of the copy (after the opening of
  // the file and of the copy, and a read).
  m.files.FailCall(m.files.faults().calls + 4, kDiskFull);
  m.keyboard.TypeText("x");
  EXPECT_THROW(ReplaceRecords(m.session, "P.QUE", 128, {{2, "LOST"}}), ProgramEnd);
  EXPECT_EQ(m.files.faults().failed_call.substr(0, 8), "WriteAt ");
  EXPECT_EQ(m.dir.Read("P.QUE"), expected);
  std::vector<std::string> names;
  ASSERT_FALSE(m.real_files.List(".", &names).failed());
  EXPECT_EQ(names, std::vector<std::string>{"P.QUE"});
}

TEST(RecordFile, ANameNotFoundAsWrittenTakesTheFileInAnyCase) {
  FakeMachine m;
  m.dir.Write("art.alm", "12345678");
  RecordFile f(m.session, "ART.ALM", 4, OpenMode::kReadOnly);
  EXPECT_EQ(f.Read(2), "5678");
  EXPECT_FALSE(m.dir.Exists("ART.ALM"));
}

TEST(RecordFile, AMissingReadOnlyFileReadsEmptyAndIsNotCreated) {
  FakeMachine m;
  {
    RecordFile f(m.session, "SUB.ALM", 4, OpenMode::kReadOnly);
    EXPECT_EQ(f.RecordCount(), 0);
    EXPECT_EQ(f.Read(1), std::string(4, '\0'));
    RecordFile queue(m.session, "VENTAS.QUE", 4, OpenMode::kReadCreated);
    EXPECT_EQ(queue.RecordCount(), 0);
  }
  EXPECT_FALSE(m.dir.Exists("SUB.ALM"));
  EXPECT_TRUE(m.dir.Exists("VENTAS.QUE"));  // a work file of the working folder
}

// A write-back that fails at the close ends the program through the error
// line with the fatal status; the destructor, reached when the program ends
// some other way, reports nothing and waits for no key.
TEST(RecordFile, AFailedWriteBackAtCloseIsFatalButNotInTheDestructor) {
  FakeMachine m;
  int exit_code = 0;
  try {
    RecordFile work(m.session, "WORK.VTA", 4, OpenMode::kReadWrite, 77, Caching::kInMemory);
    work.Write(1, "abcd");
    m.files.FailCall(m.files.faults().calls + 1, kDiskFull);
    work.Close();
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(m.session.console.Text(23, 1, 20), "Error en los datos  ");
  EXPECT_EQ(m.files.faults().failed_call, "WriteAt WORK.VTA");

  FakeMachine quiet;
  {
    RecordFile work(quiet.session, "WORK.VTA", 4, OpenMode::kReadWrite, 77, Caching::kInMemory);
    work.Write(1, "abcd");
    quiet.files.FailCall(quiet.files.faults().calls + 1, kDiskFull);
  }
  EXPECT_EQ(quiet.files.faults().failed_call, "WriteAt WORK.VTA");
  EXPECT_EQ(quiet.keyboard.waits(), 0);
  EXPECT_EQ(quiet.session.console.Text(23, 1, 20), std::string(20, ' '));
}

}  // namespace
}  // namespace suite
