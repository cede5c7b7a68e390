#include "common/printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/error_codes.h"
#include "common/keys.h"
#include "os/posix_devices.h"
#include "common/printing_support.h"
#include "tests/support/fakes.h"
#include "tests/support/paper.h"

namespace suite {
namespace {

using testing::FakeMachine;

TEST(PrinterTabs, Table) {
  struct Case { const char* before; int tab; const char* paper; };
  const Case cases[] = {
      {"", 5, "    X"},          // from column 1 to column 5: four blanks
      {"abc", 4, "abcX"},        // already at the column: nothing
      {"abcd", 3, "abcd\r\n  X"},  // passed: a line end and n - 1 blanks
      {"", 0, "X"},
  };
  for (const Case& c : cases) {
    FakeMachine m;
    PrintText(m.session, c.before);
    PrintTab(m.session, c.tab);
    PrintText(m.session, "X");
    FlushPrinter(m.session);
    EXPECT_EQ(m.printer.paper(), c.paper) << c.before << " tab " << c.tab;
  }
}

TEST(PrinterTabs, ModeBytesBelow32DoNotCountButTheBangDoes) {
  FakeMachine m;
  PrintMode(m.session, 4);   // Esc ! 4: only "!" advances the count
  PrintTab(m.session, 5);
  PrintText(m.session, "X");
  PrintLineEnd(m.session);
  PrintMode(m.session, 41);  // mode 41 is a printable byte: it counts too
  PrintTab(m.session, 5);
  PrintText(m.session, "Y");
  FlushPrinter(m.session);
  EXPECT_EQ(m.printer.paper(), "\x1b!\x04   X\r\n\x1b!)  Y");
  // On paper the text stands left of its tab by the counted mode bytes.
  auto pages = testing::ReadPaper(m.printer.paper());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][0], "   X");
  EXPECT_EQ(pages[0][1], "  Y");
}

// The count goes eight bytes at a time: a control byte at any place of a
// long text, and CP437 bytes above 127, count as they do one by one.
TEST(PrinterTabs, ControlBytesAnywhereInALongTextDoNotCount) {
  for (size_t length : {7u, 8u, 9u, 16u, 25u, 40u}) {
    for (size_t at = 0; at < length; ++at) {
      for (char control : {'\x00', '\x1b', '\x1f'}) {
        std::string text(length, '\xCD');
        text[length / 2] = ' ';
        text[at] = control;
        FakeMachine m;
        PrintText(m.session, text);
        PrintTab(m.session, 60);
        PrintText(m.session, "X");
        FlushPrinter(m.session);
        EXPECT_EQ(m.printer.paper(), text + std::string(60 - length, ' ') + "X") << length << " " << at;
      }
    }
  }
}

TEST(PrinterWidth, LinesWrapOnlyPastTheWidth) {
  FakeMachine m;
  SetPrinterWidth(m.session, 150);
  PrintText(m.session, std::string(150, 'a'));
  PrintText(m.session, "b");
  FlushPrinter(m.session);
  EXPECT_EQ(m.printer.paper(), std::string(150, 'a') + "\r\nb");
}

// A figure written in place at a tab prints what the tab and the figure's
// text given to PrintText print: from before the tab, at it and past it
// (a line end), with blanks and figures that wrap at the width's edge and
// past it; and blanks past the width wrap as any text does.
TEST(PrinterWidth, FiguresAtTabsPrintWhatTheTabAndTheirTextPrint) {
  const Picture quantity("#####");
  for (int before : {0, 3, 5, 6, 9, 10, 12}) {
    for (int tab : {0, 1, 4, 7, 11, 14}) {
      for (double v : {42.0, 123456789.0}) {
        FakeMachine figure, text;
        for (FakeMachine* m : {&figure, &text}) {
          SetPrinterWidth(m->session, 10);
          PrintText(m->session, std::string(static_cast<size_t>(before), 'a'));
        }
        PrintFigureAt(figure.session, tab, quantity, v);
        PrintTab(text.session, tab);
        PrintText(text.session, FormatPicture("#####", v));
        for (FakeMachine* m : {&figure, &text}) {
          PrintTab(m->session, 14);
          PrintText(m->session, "X");
          FlushPrinter(m->session);
        }
        EXPECT_EQ(figure.printer.paper(), text.printer.paper()) << before << " tab " << tab << " then " << v;
      }
    }
  }
}

// A line made of pieces in the printer's bytes prints what PrintText of
// each piece (PrintTab and PrintFigureAt of a tab and a figure at a tab)
// prints, on a device and on a plain file: texts with bytes below 32 and
// above 127 anywhere, figures of pictures with text around their fields
// and without fields, one whose text has a control byte, numbers too wide
// for their fields, print modes of every byte, tabs ahead, behind and past
// the width; from any column, at widths where the line wraps, pieces
// longer than the room the pieces gather in, and a line longer than a
// printer's chunk. The column count after each line shows in the tab that
// follows it.
TEST(PrinterText, PrintsWhatPrintTextOfEveryPiecePrints) {
  const char* const kPictures[] = {"#####", ">>> REGISTRO: #####", "#####  PTR #####", "###.##",
                                   "\x1b!##", "TOTAL", "##/### u"};
  const char kBytes[] = {'a', ' ', '!', '\x1b', '\x00', '\x1f', '\x7f', '\xcd', '\xff', '9'};
  for (bool plain_file : {false, true}) {
    FakeMachine pieces, whole;
    LptPrinter lpt_pieces{pieces.dir.path()}, lpt_whole{whole.dir.path()};
    if (plain_file) {
      pieces.session.env.printer = lpt_pieces;
      whole.session.env.printer = lpt_whole;
    }
    std::mt19937_64 random(plain_file ? 5 : 4);
    auto text = [&](size_t n) {
      std::string t;
      for (size_t i = 0; i < n; ++i) t += kBytes[random() % sizeof kBytes];
      return t;
    };
    for (int line = 0; line < 3000; ++line) {
      int width = line % 7 == 0 ? 10 : line % 5 == 0 ? 40 : 150;
      std::string before = text(random() % 12);
      for (FakeMachine* m : {&pieces, &whole}) {
        SetPrinterWidth(m->session, width);
        PrintText(m->session, before);
      }
      PrinterText made(pieces.session);
      for (size_t k = 0, count = random() % 12; k < count; ++k) {
        switch (random() % 5) {
          case 0: {
            size_t n = random() % 50;
            if (random() % 20 == 0) n = 300 + random() % 200;
            if (line == 1000 && k == 0) n = 17000;
            std::string t = text(n);
            made.Text(t);
            PrintText(whole.session, t);
            break;
          }
          case 1: {
            const char* picture = kPictures[random() % (sizeof kPictures / sizeof kPictures[0])];
            double numbers[2] = {static_cast<double>(static_cast<int64_t>(random() % 2000000) - 1000000) /
                                     static_cast<double>(1 + random() % 100),
                                 static_cast<double>(random() % 100)};
            size_t count_of_numbers = 1 + random() % 2;
            made.Figure(Picture(picture), numbers, count_of_numbers);
            PrintText(whole.session, FormatPicture(picture, numbers, count_of_numbers));
            break;
          }
          case 2: {
            int mode = static_cast<int>(random() % 256);
            made.Mode(mode);
            PrintMode(whole.session, mode);
            break;
          }
          case 3: {
            // Tabs ahead, behind (a line end), at the width's edge and past it.
            int tab = static_cast<int>(random() % 170) - 5;
            made.Tab(tab);
            PrintTab(whole.session, tab);
            break;
          }
          default: {
            int tab = static_cast<int>(random() % 160);
            const Picture quantity("#####");
            double v = static_cast<double>(random() % 2000000) / 4;
            made.FigureAt(tab, quantity, v);
            PrintFigureAt(whole.session, tab, quantity, v);
          }
        }
      }
      if (random() % 2) {
        made.PrintLine();
        PrintLineEnd(whole.session);
      } else {
        made.Print();
      }
      ASSERT_EQ(pieces.session.printer.column, whole.session.printer.column) << "line " << line;
      int tab = static_cast<int>(random() % 60);
      bool line_end = random() % 3 == 0;
      for (FakeMachine* m : {&pieces, &whole}) {
        PrintTab(m->session, tab);
        PrintText(m->session, "X");
        if (line_end) PrintLineEnd(m->session);
      }
    }
    for (FakeMachine* m : {&pieces, &whole}) EXPECT_EQ(FinishPrinting(m->session), 0u);
    if (plain_file) {
      EXPECT_EQ(pieces.dir.Read("LPT1"), whole.dir.Read("LPT1"));
    } else {
      EXPECT_EQ(pieces.printer.paper(), whole.printer.paper());
    }
  }
}

// Tabs at the edges of the width, where the blanks just fit or wrap.
TEST(PrinterText, TabsAtTheEdgesOfTheWidthPrintWhatPrintTabPrints) {
  for (int before : {0, 3, 9, 10, 11}) {
    for (int tab : {0, 1, 4, 9, 10, 11, 12, 13}) {
      FakeMachine pieces, whole;
      for (FakeMachine* m : {&pieces, &whole}) SetPrinterWidth(m->session, 10);
      PrinterText made(pieces.session);
      made.Text(std::string(static_cast<size_t>(before), 'a')).Tab(tab).Text("X");
      made.PrintLine();
      PrintText(whole.session, std::string(static_cast<size_t>(before), 'a'));
      PrintTab(whole.session, tab);
      PrintText(whole.session, "X");
      PrintLineEnd(whole.session);
      EXPECT_EQ(pieces.printer.paper(), whole.printer.paper()) << before << " tab " << tab;
    }
  }
}

// A line formed in one piece prints what PrintText of its text and a line
// end print: with bytes below 32 and without, from any column, at widths
// where it fits, just fits and wraps, after lines gathered up to a
// printer's chunk and past it, on a device and on a plain file.
TEST(PrinterText, AFormedLinePrintsWhatPrintTextAndALineEndPrint) {
  for (bool plain_file : {false, true}) {
    FakeMachine plain, whole;
    LptPrinter lpt_plain{plain.dir.path()}, lpt_whole{whole.dir.path()};
    if (plain_file) {
      plain.session.env.printer = lpt_plain;
      whole.session.env.printer = lpt_whole;
    }
    std::mt19937_64 random(plain_file ? 12 : 11);
    for (int line = 0; line < 4000; ++line) {
      int width = line % 7 == 0 ? 10 : line % 5 == 0 ? 40 : 150;
      size_t before = random() % 3 == 0 ? random() % 20 : 0;
      size_t n = random() % 160;
      // Now and then a long line, so that the next ones meet a printer's chunk.
      if (line % 500 == 250) before = 16370 + random() % 20;
      std::string text;
      int controls = 0;
      for (size_t i = 0; i < n; ++i) {
        // Now and then a byte below 32, as a print mode's escape.
        text += random() % 30 == 0 ? static_cast<char>(random() % 32) : static_cast<char>(32 + random() % 224);
        controls += static_cast<unsigned char>(text.back()) < 32 ? 1 : 0;
      }
      for (FakeMachine* m : {&plain, &whole}) {
        SetPrinterWidth(m->session, width);
        PrintText(m->session, std::string(before, 'b'));
      }
      PrintFormedLine(plain.session, text + "\r\n", controls);
      PrintText(whole.session, text);
      PrintLineEnd(whole.session);
      ASSERT_EQ(plain.session.printer.column, whole.session.printer.column) << "line " << line;
    }
    for (FakeMachine* m : {&plain, &whole}) EXPECT_EQ(FinishPrinting(m->session), 0u);
    // Compared as a whole: a failure's message would print both papers.
    if (plain_file) {
      EXPECT_TRUE(plain.dir.Read("LPT1") == whole.dir.Read("LPT1"));
    } else {
      EXPECT_TRUE(plain.printer.paper() == whole.printer.paper());
    }
  }
}

// A printer that is a plain file and counts the bytes of every write, so
// that two runs can be held to the same pieces.
class PlainRecordingPrinter : public testing::RecordingPrinter {
 public:
  bool IsPlainFile() const override { return true; }
  int Write(const char* data, size_t size, size_t* written) override {
    writes.push_back(size);
    return RecordingPrinter::Write(data, size, written);
  }
  std::vector<size_t> writes;
};

// Lines formed straight into the printer's bytes print what PrintFormedLine
// prints of each, and reach a plain file in the same pieces: lines of every
// length up to the longest, the room closed for other printing now and
// then (a text left open, a print mode at column 1), printers too narrow,
// and a device, which takes no line this way.
TEST(FormedLines, PrintWhatPrintFormedLinePrintsInTheSamePieces) {
  for (bool plain_file : {true, false}) {
    FakeMachine formed, each;
    PlainRecordingPrinter formed_lpt, each_lpt;
    if (plain_file) {
      formed.session.env.printer = formed_lpt;
      each.session.env.printer = each_lpt;
    }
    std::mt19937_64 random(plain_file ? 61 : 62);
    FormedLines lines(formed.session);
    int taken = 0;
    for (int line = 0; line < 40000; ++line) {
      if (random() % 200 == 0) {
        // Whatever else prints or hands bytes over closes the room itself
        // when its user has not.
        if (random() % 2) lines.Close();
        std::string between = random() % 2 ? std::string(random() % 30, 'b') : std::string("\x1b!\x04");
        int width = random() % 4 == 0 ? 30 : 150;
        uint64_t what = random() % 6;
        for (FakeMachine* m : {&formed, &each}) {
          Session& s = m->session;
          SetPrinterWidth(s, width);
          switch (what) {
            case 0: PrintText(s, between); break;
            case 1: PrintLineEnd(s); break;
            case 2: HandOverSettledLines(s); break;
            case 3: FlushPrinter(s); break;
            case 4: PrinterText(s).Text(between).PrintLine(); break;
            default: PrintFormedLine(s, between + "\r\n", static_cast<int>(between.size()) - PrintableBytes(between)); break;
          }
        }
      }
      size_t n = random() % 8 == 0 ? random() % (FormedLines::kLongestLine - 1) : random() % 60;
      std::string text;
      for (size_t i = 0; i < n; ++i) text += static_cast<char>(32 + random() % 224);
      text += "\r\n";
      if (char* room = lines.Room(static_cast<int>(n))) {
        std::memcpy(room, text.data(), text.size());
        lines.Took(text.size());
        ++taken;
      } else {
        lines.Close();
        PrintFormedLine(formed.session, text, 0);
      }
      PrintFormedLine(each.session, text, 0);
    }
    lines.Close();
    EXPECT_TRUE(formed.session.printer.pending == each.session.printer.pending);
    EXPECT_EQ(formed.session.printer.settled, each.session.printer.settled);
    EXPECT_EQ(formed.session.printer.column, each.session.printer.column);
    for (FakeMachine* m : {&formed, &each}) EXPECT_EQ(FinishPrinting(m->session), 0u);
    if (plain_file) {
      EXPECT_TRUE(formed_lpt.paper() == each_lpt.paper());
      EXPECT_EQ(formed_lpt.writes, each_lpt.writes);
      EXPECT_GT(taken, 30000);
    } else {
      EXPECT_TRUE(formed.printer.paper() == each.printer.paper());
      EXPECT_EQ(taken, 0);
    }
  }
}

// The control bytes of a piece, found with words that may overlap, are
// those a byte-by-byte count finds, wherever they stand in pieces of every
// length up to and past the 32 bytes of the words.
TEST(PrinterText, ControlBytesOfAPieceAreThoseCountedOneByOne) {
  const char kBytes[] = {'a', ' ', '\x1b', '\x00', '\x1f', '\x20', '\x7f', '\x80', '\x9f', '\xe0', '\xff'};
  std::mt19937_64 random(9);
  for (int i = 0; i < 20000; ++i) {
    size_t n = random() % 70;
    std::string t(n, 'a');
    // Mostly printable pieces with a few control bytes, as lines have them.
    for (size_t k = 0, changes = random() % 4; k < changes && n > 0; ++k) t[random() % n] = kBytes[random() % sizeof kBytes];
    int expected = 0;
    for (char c : t) expected += static_cast<unsigned char>(c) < 32 ? 1 : 0;
    ASSERT_EQ(ControlBytes(t), expected) << i;
    ASSERT_EQ(PrintableBytes(t), static_cast<int>(n) - expected) << i;
  }
}

TEST(PrinterFailures, EveryByteReachesThePaperOnceAfterTwoFailures) {
  FakeMachine m;
  m.keyboard.TypeText("12");
  PrintText(m.session, "HOLA MUNDO");
  m.printer.FailNext(2, kOutOfPaper, 3);  // each failed write lets 3 bytes through
  FlushPrinter(m.session);
  EXPECT_EQ(m.printer.paper(), "HOLA MUNDO");
  EXPECT_EQ(m.printer.attempts(), 3);
  EXPECT_EQ(m.keyboard.waits(), 2);  // the message waited for a key each time
  EXPECT_EQ(m.session.console.TakeBells(), 2);
  EXPECT_EQ(m.session.frame.message, "Verifique el impresor...      ");
  // Each failure leaves the code and the printer's reason in the log.
  EXPECT_EQ(m.log.faults, std::vector<std::string>(2, "error 27 (out of paper) printing on LPT1: cued failure"));
}

TEST(PrinterFailures, AFaultyPrinterWithNoKeyboardLeftEndsTheProgram) {
  FakeMachine m;
  PrintText(m.session, "x");
  m.printer.FailNext(1000, kDeviceFault);
  EXPECT_THROW(FlushPrinter(m.session), ProgramEnd);
  EXPECT_NE(m.session.console.Text(23).find("Error en los datos  25"), std::string::npos);
  // The end does not try the faulty printer again: the byte is dropped, and said so.
  int attempts = m.printer.attempts();
  EXPECT_EQ(FinishPrinting(m.session), 1u);
  EXPECT_EQ(m.printer.attempts(), attempts);
  EXPECT_EQ(m.log.faults.back(), "1 bytes not printed were dropped (LPT1: cued failure)");
}

TEST(PrinterPacing, LinesGoOutAtTheirEndAndBeforeTheStopCheck) {
  FakeMachine m;
  PrintText(m.session, "ABC");
  EXPECT_EQ(m.printer.paper(), "");
  PrintLineEnd(m.session);
  EXPECT_EQ(m.printer.paper(), "ABC\r\n");
  PrintText(m.session, "DE");
  CheckPrintStop(m.session);
  EXPECT_EQ(m.printer.paper(), "ABC\r\nDE");
  // A normal end sends what is left and drops nothing.
  PrintText(m.session, "F");
  EXPECT_EQ(FinishPrinting(m.session), 0u);
  EXPECT_EQ(m.printer.paper(), "ABC\r\nDEF");
  EXPECT_TRUE(m.log.faults.empty());
}

TEST(PrinterPacing, ABusyPrinterIsWaitedOnWithTheScreenBroughtUpToDateOnce) {
  FakeMachine m;
  m.printer.BusyNext(3);
  int updates = m.display.urgent_updates;
  PrintText(m.session, "HOLA");
  PrintLineEnd(m.session);
  EXPECT_EQ(m.printer.paper(), "HOLA\r\n");
  EXPECT_EQ(m.printer.waits(), 3);
  EXPECT_EQ(m.display.urgent_updates, updates + 1);
  EXPECT_TRUE(m.log.faults.empty());
}

TEST(PrinterPacing, AStopSignalEndsTheWaitOnAStuckPrinterAndTheRestIsDropped) {
  FakeMachine m;
  m.printer.BusyNext(1 << 30);
  m.printer.OnWait([&] {
    if (m.printer.waits() == 5) m.interrupts.signal = 15;
  });
  PrintText(m.session, "x");
  try {
    PrintLineEnd(m.session);
    FAIL() << "the stuck printer kept the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 143);
  }
  EXPECT_EQ(m.printer.waits(), 5);
  EXPECT_EQ(FinishPrinting(m.session), 3u);
  EXPECT_EQ(m.printer.paper(), "");
  EXPECT_EQ(m.log.faults, std::vector<std::string>{"3 bytes not printed were dropped"});
}

// A printer that takes slowly (a spooler reading its pipe): bytes handed
// over are paper only once it took them.
TEST(PrinterPacing, ToPaperWaitsUntilThePrinterTookAllAndOutlastsAFault) {
  FakeMachine m;
  m.keyboard.TypeText("x");
  m.printer.TakeSlowly(2);
  PrintText(m.session, "HOLA");
  PrintLineEnd(m.session);
  EXPECT_EQ(m.printer.paper(), "");
  EXPECT_EQ(m.printer.NotTaken(), 6u);
  int updates = m.display.urgent_updates;
  m.printer.FailNextTakenWait(kDeviceFault);
  FlushPrinterToPaper(m.session);
  EXPECT_EQ(m.printer.paper(), "HOLA\r\n");
  EXPECT_EQ(m.printer.waits(), 4);  // the failed one, then three of two bytes
  EXPECT_EQ(m.keyboard.waits(), 1);
  EXPECT_EQ(m.log.faults, std::vector<std::string>{"error 25 (device fault) printing on LPT1: cued failure"});
  // The screen is brought up to date before the wait and after the message.
  EXPECT_EQ(m.display.urgent_updates - updates, 3);
  // A normal end waits the same way.
  PrintText(m.session, "ADIOS");
  EXPECT_EQ(FinishPrinting(m.session), 0u);
  EXPECT_EQ(m.printer.paper(), "HOLA\r\nADIOS");
}

TEST(PrinterPacing, AStopSignalCountsWhatThePrinterHadNotTakenAsDropped) {
  FakeMachine m;
  m.printer.TakeSlowly(1);
  m.printer.OnWait([&] {
    if (m.printer.waits() == 2) m.interrupts.signal = 15;
  });
  PrintText(m.session, "abcdef");
  PrintLineEnd(m.session);
  EXPECT_THROW(FlushPrinterToPaper(m.session), ProgramEnd);
  PrintText(m.session, "g");  // never handed over
  EXPECT_EQ(FinishPrinting(m.session), 7u);
  EXPECT_EQ(m.printer.paper(), "ab");
  EXPECT_EQ(m.printer.NotTaken(), 0u);
  EXPECT_EQ(m.log.faults, std::vector<std::string>{"7 bytes not printed were dropped"});
}

// LPT1 a plain file: lines are gathered, and the file holds what a device
// would have printed whenever the run waits for a key or ends.
struct PlainFilePrinter : ::testing::Test {
  PlainFilePrinter() { m.session.env.printer = lpt; }
  std::string File() const { return m.dir.Read("LPT1"); }
  FakeMachine m;
  LptPrinter lpt{m.dir.path()};
};

TEST_F(PlainFilePrinter, LinesReachTheFileBeforeEveryKeyWaitAndAllAtTheEnd) {
  PrintText(m.session, "L1");
  PrintLineEnd(m.session);
  EXPECT_EQ(File(), "L1\r\n");  // the first line opens the printer
  PrintText(m.session, "L2");
  PrintLineEnd(m.session);
  PrintText(m.session, "L3");
  EXPECT_EQ(File(), "L1\r\n");  // gathered
  m.keyboard.Type({"x"});
  EXPECT_EQ(WaitKey(m.session), "x");
  EXPECT_EQ(File(), "L1\r\nL2\r\n");  // the open line stays, as on a device
  CheckPrintStop(m.session);
  EXPECT_EQ(File(), "L1\r\nL2\r\n");  // no key: nothing to stop
  m.keyboard.Type({"y"});
  CheckPrintStop(m.session);
  EXPECT_EQ(File(), "L1\r\nL2\r\nL3");  // a key: what was printed is there
  // Many lines go out in large pieces, whole and in order.
  std::string expected = File();
  for (int i = 0; i < 3000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(60, '.');
    PrintText(m.session, line);
    PrintLineEnd(m.session);
    expected += line + "\r\n";
  }
  EXPECT_GT(File().size(), 64u * 1024);
  EXPECT_LT(File().size(), expected.size());
  PrintText(m.session, "end");
  EXPECT_EQ(FinishPrinting(m.session), 0u);
  EXPECT_EQ(File(), expected + "end");
}

TEST_F(PlainFilePrinter, AStopSignalKeepsTheEndedLinesAndDropsTheOpenOne) {
  PrintText(m.session, "L1");
  PrintLineEnd(m.session);
  PrintText(m.session, "L2");
  PrintLineEnd(m.session);
  PrintText(m.session, "L3");
  m.interrupts.signal = 15;
  EXPECT_EQ(FinishPrinting(m.session), 2u);
  EXPECT_EQ(File(), "L1\r\nL2\r\n");
}

}  // namespace
}  // namespace suite
