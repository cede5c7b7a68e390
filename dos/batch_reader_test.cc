/*
 * Runs BatchReader over a file held in memory that counts the bytes handed out and can start
 * failing at a chosen offset. AllLines drains a reader and hands back the result that ended it, so
 * a test can tell the end of the file from a refused line or a failed read. The tests cover how
 * lines are split, how little is read before a long line is refused, and going back to the start.
 */
#include "dos/batch_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/error_codes.h"

namespace suite {
namespace {

// A batch file in memory that counts the bytes read from it, and fails a
// read from `fail_from` on.
class MemoryFile : public FileHandle {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  FileError ReadAt(uint64_t offset, char* data, size_t size, size_t* got) override {
    *got = 0;
    // Only the offset where a read begins counts: one that begins before fail_from succeeds even
    // if it runs past it.
    if (offset >= fail_from) return FileError{kDeviceIoError, 5, "RUN.BAT"};
    // At or past the end nothing is copied and the read still succeeds, which is how the reader
    // learns of the end.
    if (offset < bytes_.size()) *got = std::min(size, bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(data, bytes_.data() + offset, *got);
    read += *got;
    return {};
  }
  FileError WriteAt(uint64_t, const char*, size_t) override { return FileError{kPathFileAccess, 0, ""}; }
  FileError Size(uint64_t* size) override {
    *size = bytes_.size();
    return {};
  }
  FileError Sync() override { return {}; }
  size_t read = 0;
  // The largest offset, so no read fails until a test lowers it.
  uint64_t fail_from = UINT64_MAX;

 private:
  std::string bytes_;
};

std::vector<std::string> AllLines(BatchReader& reader, BatchReader::Result* last) {
  std::vector<std::string> lines;
  std::string line;
  while ((*last = reader.Next(&line)) == BatchReader::kLine) lines.push_back(line);
  return lines;
}

TEST(BatchReader, LinesEndAtLfOrTheEndOfFileMark) {
  struct Case { std::string text; std::vector<std::string> lines; };
  const Case cases[] = {
      {"@ECHO OFF\r\nCOPY A B\r\n", {"@ECHO OFF", "COPY A B"}},
      {"A\nB", {"A", "B"}},               // the last line needs no end
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\r\nB\x1a" "C\r\nD\r\n", {"A", "B"}},  // the mark ends the file
      {"", {}},
      {std::string(9000, 'x') + "\n", {}},  // too long: see below
  };
  for (const Case& c : cases) {
    MemoryFile file(c.text);
    BatchReader reader(file);
    BatchReader::Result last;
    EXPECT_EQ(AllLines(reader, &last), c.lines) << c.text.substr(0, 20);
    // Comparing the size of the whole text is enough here because the only text above 8192 bytes
    // is a single line.
    EXPECT_EQ(last, c.text.size() > kMaxBatchLine ? BatchReader::kTooLong : BatchReader::kEnd);
  }
}

TEST(BatchReader, ALineLongerThanAnyBatchLineIsRefusedBeforeTheFileIsReadWhole) {
  MemoryFile file("@ECHO OFF\r\n" + std::string(50 * 1024 * 1024, 'x'));
  BatchReader reader(file);
  std::string line;
  EXPECT_EQ(reader.Next(&line), BatchReader::kLine);
  EXPECT_EQ(reader.Next(&line), BatchReader::kTooLong);
  // The first piece of 8192 bytes holds the 11 of the first line and 8181 x's; the second brings
  // the x's to 16,373, which is refused. So 16,384 bytes are read, within the 24,576 allowed.
  EXPECT_LE(file.read, 3 * kMaxBatchLine);
  // A line of the longest length is a line.
  MemoryFile longest(std::string(kMaxBatchLine, 'y') + "\r\nZ");
  BatchReader whole(longest);
  BatchReader::Result last;
  std::vector<std::string> lines = AllLines(whole, &last);
  EXPECT_EQ(last, BatchReader::kEnd);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(kMaxBatchLine, 'y'));
}

TEST(BatchReader, RewindStartsAgainAndAFailedReadIsReported) {
  std::string text;
  // The text comes to 22,890 bytes, so the reads that bring data begin at 0, 8192 and 16,384.
  for (int i = 0; i < 3000; ++i) text += ":L" + std::to_string(i) + "\r\n";  // several pieces
  MemoryFile file(text);
  BatchReader reader(file);
  BatchReader::Result last;
  std::vector<std::string> first = AllLines(reader, &last);
  ASSERT_EQ(first.size(), 3000u);
  EXPECT_EQ(first[2999], ":L2999");
  reader.Rewind();
  std::string line;
  ASSERT_EQ(reader.Next(&line), BatchReader::kLine);
  EXPECT_EQ(line, ":L0");
  // The piece at 0 is already held and the one at 8192 begins before 10000, so the read at 16,384
  // is the one that fails.
  file.fail_from = 10000;
  AllLines(reader, &last);
  EXPECT_EQ(last, BatchReader::kFailed);
  EXPECT_EQ(reader.error().system_error, 5);
}

}  // namespace
}  // namespace suite
