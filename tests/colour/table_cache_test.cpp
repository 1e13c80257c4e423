/*
 * Checks how finished colour tables are written to a cache file, found again and served from
 * memory. The fixture sends file traffic to an in-memory store and fills one transform with known
 * bytes; most tests save it, open an empty transform with the same entry, load and compare. The
 * cache of table files held in memory outlives a single test, so it is emptied before and after
 * use. A second group drives that cache through its reader, for eviction and accepted sizes. The
 * last group reads the profile entry a transform starts from, out of a file or a held copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "colour/profile_files.h"
#include "colour/table_cache.h"
#include "colour/table_memory_cache.h"
#include "colour_test_files.h"
#include "colour_transform_fixture.h"
#include "tests/support/memory_byte_store.h"

using namespace colour_test;

namespace {

constexpr char kPath[] = "C:\\PW\\ColorTables\\News18.TC4";
constexpr size_t kBig = 524288;

// Holds one finished job: `built` owns the filled tables and `settings` points at its transform,
// so a test that changes built.t changes what the next save writes.
class TableCache : public testing::Test {
 protected:
  void SetUp() override {
    FreeTableMemoryCache();
    std::strcpy(settings.tableBasePath, "C:\\PW\\ColorTables\\News18");
    settings.inputMode = kColourModeRgb;
    settings.outputMode = kColourModeCmyk;
    settings.gamma = 1.8;
    settings.transform = built.t;
    SetProfileEntryDefaults(&built.t->entry, 20);
    built.t->entry.monitor = DefaultMonitorRecord();
    Fill(built, 1);
  }
  void TearDown() override { FreeTableMemoryCache(); }

  // Tables with a recognisable content per slot.
  static void Fill(TransformHolder& h, int seed, bool photoshop = false) {
    // Byte n of slot i is n * (i + 3) + seed, cut to 8 bits: with seed 1, byte 7 is 22 in table A
    // and 29 in table B. The factor tells the slots apart, so swapped tables show up in a
    // comparison.
    const int slots[4] = {kTableA, kTableB, kTableC, kBlackTable};
    for (int i = 0; i < 4; ++i) {
      const size_t size = i == 3 && !photoshop ? 65536 : kBig;
      uint8_t* t = h.Table(slots[i], size);
      for (size_t n = 0; n < size; ++n) t[n] = static_cast<uint8_t>(n * (i + 3) + seed);
    }
  }
  // A second transform for the same job, as the next image would open it: same entry,
  // empty tables.
  ColourTransformSettings Fresh(TransformHolder& h) {
    // The Photoshop flag has to be copied before the tables are made, since the size of the black
    // table depends on it.
    h.t->entry = built.t->entry;
    h.t->photoshop = built.t->photoshop;
    if (built.t->entryData) h.SetData(built.t->entryData, built.t->entry.dataLength);
    const int slots[4] = {kTableA, kTableB, kTableC, kBlackTable};
    for (int i = 0; i < 4; ++i) h.Table(slots[i], i == 3 && !h.t->photoshop ? 65536 : kBig);
    // Path, modes and gamma stay the same and the transform pointer changes, so later edits
    // through h.t are seen by a load with these settings.
    ColourTransformSettings s = settings;
    s.transform = h.t;
    return s;
  }
  bool SameTables(const TransformHolder& a, const TransformHolder& b, int slot, size_t size) {
    return std::memcmp(a.t->tables[slot], b.t->tables[slot], size) == 0;
  }

  // Members are built top down and destroyed bottom up, so the store exists before the scope that
  // points to it and outlives it.
  MemoryByteStore store;
  ScopedColourStore use{&store};
  TransformHolder built;
  ColourTransformSettings settings{};
};

}  // namespace

TEST_F(TableCache, AStandardRgbToCmykFileHasTheDocumentedLayout) {
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  const std::vector<uint8_t> f = store.Get(kPath);
  // 980 header bytes, three tables of 524,288 and a black table of 65,536: 980 + 1,572,864 +
  // 65,536 = 1,639,380.
  ASSERT_EQ(f.size(), 1639380u);
  EXPECT_EQ(f[0], 0x1A);
  EXPECT_EQ(f[1], 0x1B);
  EXPECT_EQ(f[2], 0x1C);
  EXPECT_EQ(f[3], 0x1D);
  // The header is 4 marker bytes, the 968-byte entry at 4 and the 8-byte gamma at 972, so the
  // tables start at 980.
  EXPECT_EQ(std::memcmp(&f[4], &built.t->entry, 968), 0);
  double gamma;
  std::memcpy(&gamma, &f[972], 8);
  EXPECT_EQ(gamma, 1.8);
  EXPECT_EQ(std::memcmp(&f[980], built.t->tables[kTableA], kBig), 0);
  EXPECT_EQ(std::memcmp(&f[980 + 3 * kBig], built.t->tables[kBlackTable], 65536), 0);
  EXPECT_EQ(ExpectedCacheFileSize(&settings), 1639380);
}

TEST_F(TableCache, ASavedSetIsLoadedByTheNextPass) {
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  TransformHolder next;
  ColourTransformSettings s = Fresh(next);
  ASSERT_EQ(LoadCachedColourTables(&s), 1);
  EXPECT_TRUE(SameTables(built, next, kTableA, kBig));
  EXPECT_TRUE(SameTables(built, next, kTableC, kBig));
  EXPECT_TRUE(SameTables(built, next, kBlackTable, 65536));
  // Taken after the first load; an unchanged count after the next one shows that the file was not
  // read again.
  const int reads = store.reads;
  TransformHolder third;
  ColourTransformSettings s3 = Fresh(third);
  ASSERT_EQ(LoadCachedColourTables(&s3), 1);
  EXPECT_EQ(store.reads, reads);  // served from memory
}

TEST_F(TableCache, AFileCutByOneByteIsRebuiltNotUsed) {
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  std::vector<uint8_t> f = store.Get(kPath);
  f.pop_back();
  store.Put(kPath, f);
  TransformHolder next;
  ColourTransformSettings s = Fresh(next);
  EXPECT_EQ(LoadCachedColourTables(&s), 0);
  // The saved byte here is 0 * 3 + 1 = 1, so 0xA5 is what the fresh buffer held before the load.
  EXPECT_EQ(next.t->tables[kTableA][0], 0xA5);  // nothing filled
}

TEST_F(TableCache, ARewriteInTheSameSecondWithAnotherSizeIsNotServedFromMemory) {
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  TransformHolder next;
  ColourTransformSettings s = Fresh(next);
  ASSERT_EQ(LoadCachedColourTables(&s), 1);
  std::vector<uint8_t> grown = store.Get(kPath);
  grown.push_back(0);
  store.Put(kPath, grown);  // same last-write time, one byte more
  TransformHolder third;
  ColourTransformSettings s3 = Fresh(third);
  EXPECT_EQ(LoadCachedColourTables(&s3), 0);
  // The slot from the first load is gone too, and the file of 1,639,381 bytes was not taken in its
  // place.
  EXPECT_EQ(CountCachedTableFiles(), 0);
}

TEST_F(TableCache, SavingDropsTheOldSlotSoTheNewTablesAreUsed) {
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  TransformHolder next;
  ColourTransformSettings s = Fresh(next);
  ASSERT_EQ(LoadCachedColourTables(&s), 1);
  Fill(built, 99);  // rebuilt tables saved in the same second, same size
  // Path, time and size match the copy in memory, so the save itself has to drop that copy. Were
  // it kept, the load below would return the tables of seed 1, where byte 0 is 1 instead of 99.
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  TransformHolder third;
  ColourTransformSettings s3 = Fresh(third);
  ASSERT_EQ(LoadCachedColourTables(&s3), 1);
  EXPECT_TRUE(SameTables(built, third, kTableB, kBig));
}

TEST_F(TableCache, GammaMatchesByItsTenthsAndOnlyWhenFinite) {
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  struct Case {
    double job;
    int loaded;
  };
  // The gamma in the file is 1.8, or 18 tenths. 1.85 gives 18.5, cut to 18, and matches; 1.79
  // gives 17 and 1.9 gives 19, and both are refused. Rounding would let 1.79 in.
  for (const Case c : {Case{1.85, 1}, Case{1.9, 0}, Case{1.79, 0}, Case{std::nan(""), 0},
                       Case{std::numeric_limits<double>::infinity(), 0}}) {
    TransformHolder next;
    ColourTransformSettings s = Fresh(next);
    s.gamma = c.job;
    EXPECT_EQ(LoadCachedColourTables(&s), c.loaded) << c.job;
  }
  std::vector<uint8_t> f = store.Get(kPath);
  const double nan = std::nan("");
  // Changes the gamma in the file itself: the job's 1.8 is fine this time, and the load fails on
  // the other side of the comparison.
  std::memcpy(&f[972], &nan, 8);
  // A later write time makes the copy in memory stale. Path and size are unchanged, so without it
  // the old gamma could still be served.
  store.clock++;
  store.Put(kPath, f);
  TransformHolder next;
  ColourTransformSettings s = Fresh(next);
  EXPECT_EQ(LoadCachedColourTables(&s), 0);
}

TEST_F(TableCache, TheEntryDecidesExceptItsExtendedBlockAndTail) {
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  struct Case {
    int offset;
    int loaded;
  };
  // 348: monitor gamma; 130: black level; 700: RGB adjustment; 520: extended block; 900: tail.
  for (const Case c : {Case{348, 0}, Case{130, 0}, Case{700, 0}, Case{839, 0}, Case{520, 1}, Case{900, 1}}) {
    TransformHolder next;
    ColourTransformSettings s = Fresh(next);
    // Offsets count from the start of the entry, 4 less than in the file. One flipped bit is
    // enough to refuse the tables. Byte 839 is compared and byte 900 is not, so the compared part
    // ends between them.
    reinterpret_cast<uint8_t*>(&next.t->entry)[c.offset] ^= 0x01;
    EXPECT_EQ(LoadCachedColourTables(&s), c.loaded) << c.offset;
  }
}

TEST_F(TableCache, APhotoshopTableMustMatchByteForByte) {
  const std::vector<uint8_t> table = PhotoshopTable(0x42);
  built.t->entry.type = 1;
  built.t->entry.dataLength = 252327;
  built.SetData(table.data(), table.size());
  built.t->photoshop = 1;
  // The black table has to be made again at 524,288 bytes, as SetUp filled it at 65,536.
  Fill(built, 5, true);
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  // 980 + 4 * 524,288 + 252,327 = 2,350,459: the black table has full size, and the Photoshop
  // table is stored as well, which lets a load compare it.
  EXPECT_EQ(store.Get(kPath).size(), 2350459u);
  TransformHolder next;
  ColourTransformSettings s = Fresh(next);
  ASSERT_EQ(LoadCachedColourTables(&s), 1);
  EXPECT_TRUE(SameTables(built, next, kBlackTable, kBig));
  TransformHolder other;
  ColourTransformSettings s2 = Fresh(other);
  // One bit differs deep inside the block while the entry and its length agree, so it takes a
  // comparison of the contents to refuse this one.
  other.t->entryData[200000] ^= 1;
  EXPECT_EQ(LoadCachedColourTables(&s2), 0);
  // A standard transform of the same name never takes a table file.
  TransformHolder plain;
  // Fresh copies the Photoshop state, which the next lines take back through the transform that s3
  // already points to.
  ColourTransformSettings s3 = Fresh(plain);
  plain.t->entry.type = 0;
  plain.t->entry.dataLength = 0;
  plain.t->photoshop = 0;
  plain.Table(kBlackTable, 65536);
  EXPECT_EQ(LoadCachedColourTables(&s3), 0);
}

TEST_F(TableCache, TheFileAlwaysHoldsThePolarityZeroTables) {
  const std::vector<uint8_t> polarityZero(built.t->tables[kTableA], built.t->tables[kTableA] + kBig);
  for (int slot : {kTableA, kTableB, kTableC}) InvertTableBytes(built.t->tables[slot], kBig);
  InvertTableBytes(built.t->tables[kBlackTable], 65536);
  built.t->outputInverted = 1;
  // Byte 7 of table A is 7 * 3 + 1 = 22, held as 233 after the inversion. The save writes 22 to
  // the file and leaves 233 in the transform.
  ASSERT_EQ(SaveCachedColourTables(&settings), 1);
  const std::vector<uint8_t> f = store.Get(kPath);
  EXPECT_EQ(std::memcmp(&f[980], polarityZero.data(), kBig), 0);
  EXPECT_EQ(built.t->tables[kTableA][7], static_cast<uint8_t>(255 - polarityZero[7]));  // the pass keeps its own
  TransformHolder next;
  ColourTransformSettings s = Fresh(next);
  // The loaded bytes are of polarity zero, so the load has to clear this flag; left at 1, it would
  // describe the tables wrongly.
  next.t->outputInverted = 1;
  ASSERT_EQ(LoadCachedColourTables(&s), 1);
  EXPECT_EQ(next.t->outputInverted, 0);
  EXPECT_EQ(std::memcmp(next.t->tables[kTableA], polarityZero.data(), kBig), 0);
}

TEST_F(TableCache, FailuresAreSilentAndLeaveNoFile) {
  store.failWrites = true;
  EXPECT_EQ(SaveCachedColourTables(&settings), 0);
  EXPECT_FALSE(store.Has(kPath));
  store.failWrites = false;
  MemFree(built.t->tables[kTableC]);
  // The pointer is dangling after the free; the save must meet a missing table, not released
  // memory.
  built.t->tables[kTableC] = nullptr;
  EXPECT_EQ(SaveCachedColourTables(&settings), 0);
  EXPECT_EQ(LoadCachedColourTables(&settings), 0);
  settings.outputMode = kColourModeLab;  // RGB to Lab has no cache
  EXPECT_EQ(SaveCachedColourTables(&settings), 0);
  EXPECT_EQ(GetCacheExtension(kColourModeCmyk, kColourModeGrey), std::string(".TJ3"));
  EXPECT_EQ(GetCacheExtension(kColourModeCmyk, kColourModeLab), std::string(".TW3"));
  EXPECT_EQ(GetCacheExtension(kColourModeRgb, kColourModeGrey), std::string(".TR3"));
  EXPECT_EQ(GetCacheExtension(kColourModeRgb, kColourModeRgb), std::string(".TB3"));
  // A pair without a cache gives null, so a caller must test the result before adding it to a
  // path.
  EXPECT_EQ(GetCacheExtension(kColourModeGrey, kColourModeGrey), nullptr);
}

TEST(TableMemoryCache, KeepsFiveFilesAndEvictsTheOneReadLongestAgo) {
  FreeTableMemoryCache();
  MemoryByteStore store;
  ScopedColourStore use(&store);
  const std::vector<uint8_t> file(980 + kBig, 7);
  for (int i = 0; i < 6; ++i) store.Put("C:\\CT\\f" + std::to_string(i) + ".TR3", file);
  auto name = [](int i) { return "C:\\CT\\f" + std::to_string(i) + ".TR3"; };
  CachedTableReader reader;
  uint8_t byte;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(OpenCachedTableFile(&reader, name(i).c_str()), 1);
    ASSERT_EQ(ReadCachedTableFile(&reader, &byte, 1), 1);
  }
  ASSERT_EQ(OpenCachedTableFile(&reader, "c:\\ct\\F0.tr3"), 1);  // names compare without case
  ReadCachedTableFile(&reader, &byte, 1);
  EXPECT_EQ(CountCachedTableFiles(), 5);
  // f0 has just been used again, so f1 is now the oldest. Opening f5 costs one read and takes f1's
  // place; f0 is still in memory after that, and f1 costs a second read.
  int reads = store.reads;
  ASSERT_EQ(OpenCachedTableFile(&reader, name(5).c_str()), 1);  // evicts f1
  EXPECT_EQ(store.reads, reads + 1);
  EXPECT_EQ(CountCachedTableFiles(), 5);
  ASSERT_EQ(OpenCachedTableFile(&reader, name(0).c_str()), 1);
  EXPECT_EQ(store.reads, reads + 1);
  ASSERT_EQ(OpenCachedTableFile(&reader, name(1).c_str()), 1);
  EXPECT_EQ(store.reads, reads + 2);
  FreeTableMemoryCache();
}

TEST(TableMemoryCache, LoadsOnlyFilesOfAValidCacheSize) {
  FreeTableMemoryCache();
  MemoryByteStore store;
  ScopedColourStore use(&store);
  // One byte over the largest size, an odd size and a missing file are refused and take no slot.
  // The contents are filler without the marker bytes, so opening judges the size, not the header.
  store.Put("C:\\CT\\big.TC4", std::vector<uint8_t>(2350460, 1));
  store.Put("C:\\CT\\odd.TC4", std::vector<uint8_t>(5000, 1));
  store.Put("C:\\CT\\largest.TC4", std::vector<uint8_t>(2350459, 1));
  CachedTableReader reader;
  EXPECT_EQ(OpenCachedTableFile(&reader, "C:\\CT\\big.TC4"), 0);
  EXPECT_EQ(OpenCachedTableFile(&reader, "C:\\CT\\odd.TC4"), 0);
  EXPECT_EQ(OpenCachedTableFile(&reader, "C:\\CT\\none.TC4"), 0);
  EXPECT_EQ(CountCachedTableFiles(), 0);
  EXPECT_EQ(OpenCachedTableFile(&reader, "C:\\CT\\largest.TC4"), 1);
  EXPECT_EQ(reader.size, 2350459);
  uint8_t buffer[16];
  // Four bytes before the end: a request for 16 gives the 4 that are left, and the peek for one
  // more gives null instead of a pointer past the end.
  reader.position = reader.size - 4;
  EXPECT_EQ(ReadCachedTableFile(&reader, buffer, 16), 4);
  EXPECT_EQ(PeekCachedTableFile(&reader, 1), nullptr);
  // For example, 525,268 is 980 + 524,288, 1,573,844 is 980 + 3 * 524,288, and 777,595 is 980 +
  // 524,288 + 252,327.
  for (int64_t size : {1639380, 1574612, 525268, 1573844, 2350459, 777595}) EXPECT_EQ(IsValidCacheFileSize(size), 1) << size;
  FreeTableMemoryCache();
}

// A held profile stands in for the file of its own path only; its data block is copied.
TEST(TransformProfile, AHeldProfileIsTakenForItsOwnPathInPlaceOfTheFile) {
  MemoryByteStore store;
  ScopedColourStore use(&store);
  store.Put("C:\\P\\t.prf", PrfBytes("t", EntryBytes(0, {}, 70), {}));
  store.Put("C:\\P\\other.prf", PrfBytes("other", EntryBytes(0, {}, 20), {}));
  ProfileEntry heldEntry;
  uint8_t* heldData = nullptr;
  ASSERT_EQ(ReadProfileEntryFile("C:\\P\\other.prf", &heldEntry, &heldData, 1), 1);
  heldEntry.type = 1;
  heldEntry.dataLength = 4;
  const uint8_t block[4] = {1, 2, 3, 4};
  // Points at heldEntry, which must outlive it, so the change to heldEntry further down is visible
  // through it.
  const HeldProfile held{"C:\\P\\t.prf", &heldEntry, block};
  TransformHolder h;
  ColourTransformSettings s{};
  s.heldProfile = &held;
  std::strcpy(s.profilePath, "C:\\P\\t.prf");
  ASSERT_EQ(ReadTransformProfile(&s, h.t, 1), 0);
  EXPECT_EQ(h.t->entry.gcrLevel, 20);  // the held entry, not the file's 70
  ASSERT_NE(h.t->entryData, nullptr);
  EXPECT_NE(h.t->entryData, block);    // a copy the transform owns
  EXPECT_EQ(h.t->entryData[3], 4);
  // Gone from disk: still the held one.
  store.Put("C:\\P\\t.prf", std::vector<uint8_t>(10, 0));
  // The file is now ten zero bytes, too few for an entry, so success shows that it was not needed.
  // The 0 asks for the entry without its data block.
  ASSERT_EQ(ReadTransformProfile(&s, h.t, 0), 0);
  EXPECT_EQ(h.t->entry.gcrLevel, 20);
  // Another path reads its own file.
  std::strcpy(s.profilePath, "C:\\P\\other.prf");
  // The held entry and the one in other.prf both had level 20; with 99 in the held one, a 20 below
  // has to come from the file.
  heldEntry.gcrLevel = 99;
  ASSERT_EQ(ReadTransformProfile(&s, h.t, 1), 0);
  EXPECT_EQ(h.t->entry.gcrLevel, 20);
  EXPECT_EQ(h.t->entry.type, 0);
}

TEST(TransformProfile, ReadsTheEntryAndItsTableOrAnswersFour) {
  MemoryByteStore store;
  ScopedColourStore use(&store);
  store.Put("C:\\P\\t.prf", PrfBytes("t", EntryBytes(1, kTable, 33), PhotoshopTable(0x61)));
  store.Put("C:\\P\\cut.prf", std::vector<uint8_t>(1000, 0));
  TransformHolder h;
  ColourTransformSettings s{};
  std::strcpy(s.profilePath, "C:\\P\\t.prf");
  ASSERT_EQ(ReadTransformProfile(&s, h.t, 1), 0);
  EXPECT_EQ(h.t->entry.gcrLevel, 33);
  ASSERT_NE(h.t->entryData, nullptr);
  EXPECT_EQ(h.t->entryData[1000], 0x61);
  // Reading again with 0 drops the block of the earlier read, so the transform has none although
  // its type still says 1.
  ASSERT_EQ(ReadTransformProfile(&s, h.t, 0), 0);
  EXPECT_EQ(h.t->entryData, nullptr);
  EXPECT_EQ(h.t->entry.type, 1);
  std::strcpy(s.profilePath, "C:\\P\\cut.prf");
  // 4 stands for a file too short to be a profile as well as for a missing one. The entry's type
  // was 1 from the read before, so the 0 below shows that it was cleared.
  EXPECT_EQ(ReadTransformProfile(&s, h.t, 1), 4);
  EXPECT_EQ(h.t->entry.type, 0);  // zeroed
  std::strcpy(s.profilePath, "C:\\P\\none.prf");
  EXPECT_EQ(ReadTransformProfile(&s, h.t, 1), 4);
}
