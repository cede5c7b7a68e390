/*
 * Pins down the run record in both directions: the exact bytes it is written as, the bytes the
 * parser must refuse, and the sentence and verdict drawn from it. Two builders supply a running
 * and an ended record. Their formatted text is also the input of the parser and of the folder
 * check, so a change of layout shows in several tests at once.
 */
#include "common/run_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/fakes.h"

namespace suite {
namespace {

RunRecord Running() {
  RunRecord r;
  r.program = "TALSEN";
  r.start_date = "12-22-2026";
  r.start_time = "10:30:00";
  return r;
}

// Builds on Running, so both states share one start; an empty queue date leaves that field blank
// in the record.
RunRecord Ended(int status, const std::string& queue_date = "122226") {
  RunRecord r = Running();
  r.program = "TALSEN4";
  r.ended = true;
  r.exit_status = status;
  r.end_date = "12-22-2026";
  r.end_time = "10:31:12";
  r.queue_date = queue_date;
  return r;
}

TEST(RunRecord, TheLayoutOfBothStates) {
  // 8 columns of program, 1 of state, 3 of status, 10 of date and 8 of time make 30; 34 blanks
  // fill the record up to 64.
  EXPECT_EQ(FormatRunRecord(Running()),
            "TALSEN  0   12-22-202610:30:00" + std::string(34, ' '));
  EXPECT_EQ(FormatRunRecord(Ended(143)),
            "TALSEN4 114312-22-202610:30:0012-22-202610:31:12122226" + std::string(10, ' '));
  EXPECT_EQ(FormatRunRecord(Ended(4)).substr(8, 4), "1004");
  // Formatting the parsed record again covers the fields not compared one by one; the last record
  // shows that a blank queue date comes back empty.
  for (const RunRecord& r : {Running(), Ended(0), Ended(143, "")}) {
    RunRecord back;
    ASSERT_TRUE(ParseRunRecord(FormatRunRecord(r), &back));
    EXPECT_EQ(FormatRunRecord(back), FormatRunRecord(r));
    EXPECT_EQ(back.ended, r.ended);
    EXPECT_EQ(back.exit_status, r.exit_status);
    EXPECT_EQ(back.queue_date, r.queue_date);
  }
}

TEST(RunRecord, BytesThatAreNoRecordAreRefused) {
  std::string good = FormatRunRecord(Ended(0));
  // Positions count from 1, so position 9 is offset 8, the state digit. The text replaces as many
  // bytes as it has, which keeps the length at 64 and leaves the content as the reason for
  // refusal.
  auto with = [&good](size_t position, const std::string& text) {
    std::string bytes = good;
    bytes.replace(position - 1, text.size(), text);
    return bytes;
  };
  const std::string cases[] = {
      "",
      good.substr(0, 63),
      good + " ",
      std::string(64, '\0'),
      with(1, "        "),  // no program
      with(9, "2"),         // no state
      with(10, "   "),      // ended without a status
      with(10, "1a3"),
      with(10, " 43"),
      with(9, "0"),         // running, yet with a status
  };
  for (const std::string& bytes : cases) {
    RunRecord r;
    EXPECT_FALSE(ParseRunRecord(bytes, &r)) << "'" << bytes << "'";
  }
}

// Of these endings only status 0 and status 4 give whole figures. A stop by signal is told from
// the status less 128, so 143 gives signal 15; status 2 has no wording of its own and gets just
// the number.
TEST(RunRecord, WhichEndsGiveWholeFiguresAndHowEachIsTold) {
  struct Case {
    RunRecord record;
    bool whole;
    std::string account;
  };
  const Case cases[] = {
      {Ended(0), true, "talsen4 ended normally, status 0, at 10:31:12 on 12-22-2026"},
      {Ended(4), true,
       "talsen4 printed its reports from the old VENTAS.QUE of 122226, as the queue copy failed,"
       " status 4, at 10:31:12 on 12-22-2026"},
      {Ended(1), false, "talsen4 ended through its error line, status 1, at 10:31:12 on 12-22-2026"},
      {Ended(3), false, "talsen4 could not write its sorted PLU index, status 3, at 10:31:12 on 12-22-2026"},
      {Ended(5, ""), false,
       "talsen4 counted no sales, as the date of VENTAS.QUE was wrong or missing, status 5, at"
       " 10:31:12 on 12-22-2026"},
      {Ended(143), false,
       "talsen4 was stopped by signal 15 (SIGTERM), status 143, at 10:31:12 on 12-22-2026"},
      {Ended(130), false,
       "talsen4 was stopped by signal 2 (SIGINT, Ctrl-C), status 130, at 10:31:12 on 12-22-2026"},
      {Ended(129), false, "talsen4 was stopped by signal 1 (SIGHUP), status 129, at 10:31:12 on 12-22-2026"},
      {Ended(2), false, "talsen4 ended, status 2, at 10:31:12 on 12-22-2026"},
      {Running(), false,
       "talsen, started at 10:30:00 on 12-22-2026, has not ended: it is still running, or it was"
       " killed or the machine stopped"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GivesWholeFigures(c.record), c.whole) << c.account;
    EXPECT_EQ(RunAccount(c.record), c.account);
  }
}

TEST(RunRecord, AFolderIsJudgedByItsRecord) {
  testing::FakeMachine m;
  FileSystem& files = m.files;
  RunVerdict none = JudgeRunRecord(files);
  EXPECT_FALSE(none.found);
  EXPECT_FALSE(none.whole);
  EXPECT_NE(none.account.find("no run record TALRUN.VTA"), std::string::npos) << none.account;
  EXPECT_FALSE(m.dir.Exists(kRunRecordFile));  // reading creates nothing

  m.dir.Write(kRunRecordFile, FormatRunRecord(Ended(0)));
  RunVerdict whole = JudgeRunRecord(files);
  EXPECT_TRUE(whole.whole);
  EXPECT_EQ(whole.bytes, FormatRunRecord(Ended(0)));
  EXPECT_EQ(whole.record.program, "TALSEN4");

  // A well-formed record is not enough: in the running state its figures are not whole.
  m.dir.Write(kRunRecordFile, FormatRunRecord(Running()));
  EXPECT_FALSE(JudgeRunRecord(files).whole);

  m.dir.Write(kRunRecordFile, std::string(4096, 'x'));
  RunVerdict damaged = JudgeRunRecord(files);
  EXPECT_TRUE(damaged.found);
  EXPECT_FALSE(damaged.whole);
  EXPECT_EQ(damaged.account, "the run record TALRUN.VTA is damaged: how the last run ended is not known");
  EXPECT_EQ(damaged.bytes.size(), kRunRecordLength + 1);  // no more read than needed to tell

  ::unlink(m.dir.File(kRunRecordFile).c_str());
  ::mkdir(m.dir.File(kRunRecordFile).c_str(), 0700);
  // A folder now stands under the record's name, so the read itself fails, and the account gives
  // that error instead of calling the record missing or damaged.
  RunVerdict unreadable = JudgeRunRecord(files);
  EXPECT_FALSE(unreadable.whole);
  EXPECT_EQ(unreadable.account,
            "the run record could not be read: error 75 (path/file access error) reading"
            " TALRUN.VTA: Is a directory");
}

}  // namespace
}  // namespace suite
