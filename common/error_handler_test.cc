#include "common/error_handler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/error_codes.h"
#include "common/record_file.h"
#include "tests/support/fakes.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(ErrorHandler, ALockedFileIsRetriedWithoutAKey) {
  FakeMachine m;
  m.files.FailOpens("VENTAS.QUE", 3, kPermissionDenied);
  RecordFile file(m.session, "VENTAS.QUE", 128);
  EXPECT_EQ(m.files.opens("VENTAS.QUE"), 4);
  EXPECT_EQ(m.keyboard.waits(), 0);
  EXPECT_EQ(m.session.console.Text(23, 1, 5), "pd...");
  EXPECT_EQ(m.session.console.At(23, 1).colour, ColourByte(16, 15));
  EXPECT_EQ(m.session.console.row(), 24);  // the line was ended
  EXPECT_EQ(m.log.shown, std::vector<std::string>{"pd..."});  // once for the lock, not for each try
  EXPECT_EQ(m.log.faults, std::vector<std::string>{"error 70 (permission denied) opening VENTAS.QUE"});
}

TEST(ErrorHandler, AFileHeldByAnotherIsWaitedForWithAPauseAndOneLogLineNamingTheHolder) {
  FakeMachine m;
  m.files.HoldByAnother("ORDER.QUE", 5, "process 4242 (pos)");
  m.files.HoldByAnother("ART.ALM", 2, "another process");
  RecordFile queue(m.session, "ORDER.QUE", 128, OpenMode::kReadOnly);
  RecordFile inventory(m.session, "ART.ALM", 10, OpenMode::kReadOnly);
  EXPECT_EQ(m.files.opens("ORDER.QUE"), 6);
  EXPECT_EQ(m.files.opens("ART.ALM"), 3);
  // Each try after a pause of 50 ms, so that a share's server is not hammered.
  EXPECT_EQ(m.sleeper.calls, 7);
  EXPECT_EQ(m.sleeper.total_ms, 7 * 50);
  EXPECT_EQ(m.keyboard.waits(), 0);
  EXPECT_EQ(m.session.console.Text(23, 1, 5), "pd...");
  // One line for each wait, not for each try.
  EXPECT_EQ(m.log.faults, (std::vector<std::string>{
                              "error 70 (permission denied) opening ORDER.QUE: locked by process 4242 (pos)",
                              "error 70 (permission denied) opening ART.ALM: locked by another process"}));
  EXPECT_EQ(m.log.shown, std::vector<std::string>{"pd..."});
}

// Sets a stop signal once the program has paused `pauses` times.
class SignalAfterPauses : public Sleeper {
 public:
  SignalAfterPauses(testing::CuedInterrupts& interrupts, int pauses) : interrupts_(interrupts), left_(pauses) {}
  void SleepMilliseconds(int) override {
    if (--left_ == 0) interrupts_.signal = 15;
  }

 private:
  testing::CuedInterrupts& interrupts_;
  int left_;
};

TEST(ErrorHandler, AStopSignalEndsTheWaitForAFileHeldForGood) {
  FakeMachine m;
  m.files.HoldByAnother("PARAME.QUE", 1000000, "process 4242 (talcfg)");
  SignalAfterPauses sleeper(m.interrupts, 3);
  m.session.env.sleeper = sleeper;
  try {
    RecordFile file(m.session, "PARAME.QUE", 128, OpenMode::kReadWrite, 3, Caching::kDirect, FileLock::kShared);
    FAIL() << "the wait did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 143);
  }
  EXPECT_EQ(m.files.opens("PARAME.QUE"), 4);  // the try after the signal's pause is the last
}

TEST(ErrorHandler, FatalLineOneKeyAndWrittenRecordsStay) {
  FakeMachine m;
  m.keyboard.TypeText("xy");
  m.files.FailOpens("ART.ALM", 1, kFileNotFound);
  int exit_code = 0;
  try {
    RecordFile work(m.session, "WORK.VTA", 10, OpenMode::kReadWrite, 0, Caching::kInMemory);
    work.Write(2, "0123456789");
    RecordFile direct(m.session, "DIRECT.VTA", 4);
    direct.Write(1, "abcd");
    RecordFile inventory(m.session, "ART.ALM", 10, OpenMode::kReadOnly, 1234);
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnd& end) {
    exit_code = end.exit_code;
  }
  EXPECT_EQ(exit_code, kExitFatal);
  EXPECT_EQ(m.session.console.Text(23, 1, 53),
            "Error en los datos  53  Linea  1234 . Llame a KALDER.");
  // The same end on standard error and, as it happens, in the log.
  EXPECT_EQ(m.log.faults, (std::vector<std::string>{"error 53 (file not found) opening ART.ALM"}));
  EXPECT_EQ(m.log.shown, (std::vector<std::string>{"Error en los datos  53  Linea  1234 . Llame a KALDER."}));
  EXPECT_EQ(m.session.console.At(23, 1).colour, ColourByte(16, 15));
  EXPECT_EQ(m.keyboard.waits(), 1);  // exactly one key
  EXPECT_FALSE(m.keyboard.Ended());  // the second key is still there
  // Both files were closed on the way out, the one held in memory written back.
  EXPECT_EQ(m.dir.Read("WORK.VTA"), std::string(10, '\0') + "0123456789");
  EXPECT_EQ(m.dir.Read("DIRECT.VTA"), "abcd");
}

TEST(ErrorHandler, TheReportNamesTheFileAndTheSystemsReason) {
  // A work file that is a folder: the system's own reason reaches the report.
  FakeMachine m;
  ::mkdir(m.dir.File("VTAPLU.VTA").c_str(), 0700);
  EXPECT_THROW(RecordFile(m.session, "VTAPLU.VTA", 80), ProgramEnd);
  EXPECT_EQ(m.log.faults,
            (std::vector<std::string>{"error 75 (path/file access error) opening VTAPLU.VTA: Is a directory"}));
}

TEST(ErrorHandler, FatalLineForm) {
  EXPECT_EQ(FatalErrorLine(53, 0), "Error en los datos  53  Linea  0 . Llame a KALDER.");
  EXPECT_EQ(FatalErrorLine(61, -2), "Error en los datos  61  Linea -2 . Llame a KALDER.");
}

TEST(ErrorHandler, AStopSignalEndsTheProgramWith128PlusTheSignal) {
  FakeMachine m;
  m.interrupts.signal = 15;
  RecordFile file(m.session, "A.VTA", 4);
  try {
    file.Write(1, "abcd");
    FAIL() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 143);
  }
}

}  // namespace
}  // namespace suite
