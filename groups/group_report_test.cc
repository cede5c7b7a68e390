#include "groups/group_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "common/printer.h"
#include "common/record_fields.h"
#include "groups/variants.h"
#include "tests/support/fakes.h"
#include "tests/support/quantity_pieces.h"

namespace suite {
namespace {

using testing::FakeMachine;

// A group report line, formed straight into the printer's bytes where it
// can be, prints what its pieces print (the code at tab 3, the name at 9,
// the quantities and the row total at theirs) and counts what they count:
// codes and names of every byte and length, quantities that fit, do not
// fit, are negative or no numbers, on printers wide enough and too narrow,
// from column 1 and further on; the lines kept open from line to line, or
// opened for one line.
TEST(GroupLines, LinesPrintAndCountWhatTheirPiecesDo) {
  const char kBytes[] = {'1', 'A', ' ', '\x1b', '\x00', '\xa4', '\xff'};
  std::mt19937_64 random(18);
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += random() % 12 == 0 ? kBytes[random() % sizeof kBytes] : 'G';
    return t;
  };
  FakeMachine one_piece, pieces;
  testing::PlainFilePrinter plain_file;
  one_piece.session.env.printer = plain_file;
  GroupPages r;
  r.paging.first_page_printed = true;  // past the page header, which never comes again
  r.paging.line_count = -1000000;
  QuantityTotals expected;
  FormedLines lines(one_piece.session);
  for (int i = 0; i < 20000; ++i) {
    int width = i % 11 == 0 ? 134 : i % 13 == 0 ? 133 : 150;
    std::string before = random() % 10 == 0 ? text(random() % 6) : "";
    std::string code = text(random() % 20 == 0 ? random() % 9 : 5);
    std::string name = text(random() % 20 == 0 ? random() % 30 : 24);
    std::array<double, 10> q;
    for (double& v : q) {
      uint64_t bits = random();
      v = bits % 3 == 0 ? 0 : static_cast<double>((bits >> 8) % (bits % 5 == 0 ? 300000 : 4000)) / 4;
      if (bits % 29 == 0) v = (bits >> 8) % 2 ? std::nan("") : -v;
    }
    // Anything else printed closes the lines first.
    if (!before.empty() || i % 7 == 0) lines.Close();
    for (FakeMachine* m : {&one_piece, &pieces}) {
      SetPrinterWidth(m->session, width);
      PrintText(m->session, before);
    }
    if (i % 7 == 0)
      PrintGroupLine(one_piece.session, r, code, name, q);
    else
      PrintGroupLine(lines, one_piece.session, r, code, name, q);
    Session& s = pieces.session;
    PrintMode(s, 4);
    PrintTab(s, 3);
    PrintText(s, code.substr(0, 5));
    PrintTab(s, 9);
    PrintText(s, name.substr(0, 24));
    testing::PrintQuantityColumnsInPieces(s, q, expected);
  }
  lines.Close();
  FlushPrinter(one_piece.session);
  FlushPrinter(pieces.session);
  // Compared as a whole: a failure's message would print both papers.
  EXPECT_TRUE(plain_file.paper() == pieces.printer.paper());
  EXPECT_GT(plain_file.paper().size(), 1000000u);
  EXPECT_EQ(r.totals.listed, expected.listed);
  EXPECT_EQ(r.totals.columns, expected.columns);
  EXPECT_EQ(r.totals.grand, expected.grand);
}

// A report printed to a plain file, its lines formed straight into the
// printer's bytes and kept open from record to record, reaches the paper
// as on a device, which takes every line as it ends: over pages of 51
// lines, among lines of other shapes, with keys that come while it prints
// (any key, which hands the paper over, and a "P" whose pause goes on).
TEST(GroupReport, APlainFileGetsWhatADeviceGets) {
  std::mt19937_64 random(27);
  GroupParameters parameters;
  parameters.company = "LA FONDA";
  const int64_t count = 700;
  std::vector<Record> records;
  PluList list;
  for (int64_t n = 1; n <= count; ++n) {
    uint64_t bits = random();
    std::string code = bits % 30 == 0 ? "     " : std::to_string(10000 + n);
    std::string name = "PLATILLO " + std::to_string(n) + std::string(24, ' ');
    if (bits % 31 == 1) name[4] = '\x1b';
    Record r = code + name.substr(0, 24);
    for (int c = 0; c < 20; ++c) {
      uint64_t b = random();
      double v = b % 3 == 0 ? 0 : static_cast<double>(b % 4000) / (b % 4 == 0 ? 4 : 1);
      if (b % 97 == 5) v = -v;
      if (b % 89 == 7) v = 123456;
      char bytes[8];
      std::memcpy(bytes, &v, 8);
      r.append(bytes, 8);
    }
    records.push_back(r);
    list.codes.push_back(code);
  }
  // Most records find no key; some any key, two a pause that goes on.
  std::vector<std::string> keys(static_cast<size_t>(count), "");
  for (size_t n : {3, 60, 61, 250, 400}) keys[n] = "x";
  keys[120] = "P";
  keys[121] = "\r";
  keys[500] = "P";
  keys[501] = "\r";
  testing::PlainFilePrinter plain_file;
  FakeMachine formed, device;
  formed.session.env.printer = plain_file;
  for (FakeMachine* m : {&formed, &device}) {
    Session& s = m->session;
    m->keyboard.Type(keys);
    RecordFile plus(s, "VTAPLU.VTA", kPluRecordLength, OpenMode::kReadWrite, 0, Caching::kInMemory);
    RecordFile groups(s, "TARJET.VTA", kCardTableLength, OpenMode::kReadWrite, 0, Caching::kInMemory);
    for (int64_t n = 1; n <= count; ++n) plus.Write(n, records[static_cast<size_t>(n - 1)]);
    groups.Write(1, "110111021103110411051106110711081109");
    SetPrinterWidth(s, 150);
    PrintGroupReport(s, kTalsen2, parameters, list, GroupFiles{plus, groups});
    FinishPrinting(s);
  }
  EXPECT_TRUE(plain_file.paper() == device.printer.paper());
  EXPECT_GT(plain_file.paper().size(), 100000u);
  EXPECT_EQ(formed.keyboard.waits(), 2);
}

}  // namespace
}  // namespace suite
