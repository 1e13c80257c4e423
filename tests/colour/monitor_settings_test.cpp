/*
 * Checks the 20-byte monitor settings file: a version followed by nine values, all 16-bit
 * big-endian. An in-memory store stands in for the disk, so tests can plant damaged files, look at
 * the written bytes and make writes fail. Reading and writing apply the same kind of checks, and a
 * refused read must leave the caller's record as it was. Success is 1 and failure is 0 throughout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "colour/monitor_settings.h"
#include "tests/support/memory_byte_store.h"

namespace {

constexpr char kFile[] = "C:\\PW\\Monitor\\screen.mon";

// The defaults as 16-bit big-endian values, written out by hand.
const std::vector<uint8_t> kDefaultFile = {0x00, 0x02, 0x00, 0xB4, 0x0C, 0x37, 0x0C, 0xDA, 0x18, 0x6A,
                                           0x0D, 0x48, 0x0A, 0xF0, 0x17, 0x3E, 0x06, 0x0E, 0x02, 0xBC};

// The store is declared before the scoped object that takes its address, so it is built first and
// destroyed last. The record of 1 to 9 matches no file used here, so any write into it shows.
class MonitorSettings : public testing::Test {
 protected:
  MemoryByteStore store;
  ScopedColourStore scoped{&store};
  MonitorRecord untouched{1, 2, 3, 4, 5, 6, 7, 8, 9};
};

// Compares raw bytes, so a padding byte would count as much as a field.
bool Same(const MonitorRecord& a, const MonitorRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(MonitorSettings, TheDefaultsAreWrittenAsTheDocumentedTwentyBytesAndReadBack) {
  const MonitorRecord defaults = DefaultMonitorRecord();
  ASSERT_EQ(WriteMonitorSettings(&defaults, kFile), 1);
  // Compared with bytes written by hand, so a writer and reader that shared the same mistake in
  // byte order would still fail. For example 0x0C37 is 3127, the white x.
  EXPECT_EQ(store.Get(kFile), kDefaultFile);
  MonitorRecord read = untouched;
  ASSERT_EQ(ReadMonitorSettings(&read, kFile), 1);
  EXPECT_TRUE(Same(read, MonitorRecord{180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700}));
}

TEST_F(MonitorSettings, FilesThatBreakARuleAreRefusedAndLeaveTheRecordAlone) {
  // The bytes overwrite the default file at the offset, then the file is cut to the size. Value n
  // of the record, counted from 0, sits at offset 2 + 2n. For green x, 0x1F40 is 8000, and with
  // the green y of 5950 the sum is 13950, above the 10000 that stands for 1.
  struct Case {
    const char* what;
    int offset;
    std::vector<uint8_t> bytes;
    size_t size;
  } cases[] = {
      {"gamma 74", 2, {0x00, 74}, 20},        {"gamma 301", 2, {0x01, 0x2D}, 20},
      {"version 3", 0, {0x00, 0x03}, 20},     {"19 bytes", 0, {}, 19},
      {"white y of 0", 6, {0x00, 0x00}, 20},  {"red y of 0", 10, {0x00, 0x00}, 20},
      {"blue x of 0", 16, {0x00, 0x00}, 20},  {"green x + y above 1", 12, {0x1F, 0x40}, 20},
      {"white x of 10000", 4, {0x27, 0x10}, 20},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the valid file, so only one rule is broken at a time.
    std::vector<uint8_t> file = kDefaultFile;
    for (size_t i = 0; i < c.bytes.size(); ++i) file[c.offset + i] = c.bytes[i];
    file.resize(c.size);
    store.Put(kFile, file);
    MonitorRecord record = untouched;
    EXPECT_EQ(ReadMonitorSettings(&record, kFile), 0) << c.what;
    EXPECT_EQ(ParseMonitorSettings(&record, file.data(), static_cast<int64_t>(file.size())), 0) << c.what;
    EXPECT_TRUE(Same(record, untouched)) << c.what;
  }
}

TEST_F(MonitorSettings, GammaLimitsAreInclusiveAndALongerTrailerBlockIsRead) {
  // These gammas fit in the low byte because the high byte of the default is 0; 300 needs both
  // bytes and is tested below.
  for (uint8_t gamma : {75, 255}) {
    std::vector<uint8_t> block = kDefaultFile;
    block[3] = gamma;
    // A 21st byte is accepted: the block may be longer than the settings but not shorter.
    block.push_back(0xEE);
    MonitorRecord record = untouched;
    ASSERT_EQ(ParseMonitorSettings(&record, block.data(), static_cast<int64_t>(block.size())), 1);
    EXPECT_EQ(record.gamma, gamma);
  }
  std::vector<uint8_t> top = kDefaultFile;
  top[2] = 0x01, top[3] = 0x2C;  // 300
  MonitorRecord record = untouched;
  EXPECT_EQ(ParseMonitorSettings(&record, top.data(), 20), 1);
  EXPECT_EQ(record.gamma, 300);
}

TEST_F(MonitorSettings, NoPathNoFileOrNoBytesAnswerZero) {
  MonitorRecord record = untouched;
  EXPECT_EQ(ReadMonitorSettings(&record, ""), 0);
  EXPECT_EQ(ReadMonitorSettings(&record, nullptr), 0);
  EXPECT_EQ(ReadMonitorSettings(&record, "C:\\missing.mon"), 0);
  EXPECT_EQ(ParseMonitorSettings(&record, nullptr, 20), 0);
  EXPECT_EQ(ParseMonitorSettings(&record, kDefaultFile.data(), -1), 0);
  EXPECT_TRUE(Same(record, untouched));
}

TEST_F(MonitorSettings, RecordsThatWouldNotReadBackAreNotWritten) {
  // The range checks must see the full values before they are narrowed. 65536 + 700 would be
  // stored as 700, a valid blue y, and the error would go unnoticed.
  const MonitorRecord bad[] = {
      {70000, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700},   // would wrap to 16 bits
      {-180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700},
      {180, 3127, 0, 6250, 3400, 2800, 5950, 1550, 700},
      {180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 65536 + 700},
  };
  for (const MonitorRecord& record : bad) {
    EXPECT_EQ(WriteMonitorSettings(&record, kFile), 0) << record.gamma;
    EXPECT_FALSE(store.Has(kFile));
  }
  const MonitorRecord defaults = DefaultMonitorRecord();
  EXPECT_EQ(WriteMonitorSettings(&defaults, ""), 0);
  EXPECT_EQ(WriteMonitorSettings(nullptr, kFile), 0);
}

TEST_F(MonitorSettings, AFailedWriteAnswersZeroAndKeepsThePreviousFile) {
  store.Put(kFile, kDefaultFile);
  store.failWrites = true;
  // A valid record, so the 0 comes from the failing store and not from the checks on the values.
  const MonitorRecord other{220, 3127, 3290, 6400, 3300, 3000, 6000, 1500, 600};
  EXPECT_EQ(WriteMonitorSettings(&other, kFile), 0);
  EXPECT_EQ(store.Get(kFile), kDefaultFile);
}

}  // namespace
