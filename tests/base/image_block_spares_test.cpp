/*
 * Tests the table that holds freed image blocks for reuse, first alone and then through the image
 * block allocator. The fixture feeds the table addresses that are not heap blocks and collects
 * what it releases in g_released; the later tests allocate and free real blocks. The table is
 * shared by the whole process, so each test begins by emptying it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/image_block.h"
#include "base/image_block_spares.h"
#include "base/memory.h"

namespace {

constexpr size_t kLarge = kSpareImageBlockMinBytes * 2;

// Filled by Record in place of freeing, since the fake addresses must not reach the heap.
std::vector<void*> g_released;
void Record(void* block) { g_released.push_back(block); }

// The table alone, over addresses that are never dereferenced; blocks kept by earlier
// tests of the process go back to the heap first.
class SpareImageBlockTable : public testing::Test {
 protected:
  void SetUp() override {
    FreeSpareImageBlocks();
    g_released.clear();
  }
  // Clears out fake addresses that a failed test left behind, before a later test could pass them
  // to the heap.
  void TearDown() override { ReleaseSpareImageBlocks(Record); }
  void* Fake(int i) { return &fakes_[i]; }

 private:
  // The full-table test uses Fake(0) to Fake(kSpareImageBlocks), so this needs at least one byte
  // more than the table has places.
  char fakes_[8] = {};
};

TEST_F(SpareImageBlockTable, KeepsLargeBlocksAndServesRequestsUpToTheSlackSmaller) {
  // A null return means the table took the block; otherwise the caller gets back a block that is
  // not in the table.
  EXPECT_EQ(KeepSpareImageBlock(Fake(0), kLarge), nullptr);
  size_t bytes = 0;
  EXPECT_EQ(TakeSpareImageBlock(kLarge - kSpareImageBlockSlack - 1, &bytes), nullptr);
  EXPECT_EQ(TakeSpareImageBlock(kLarge + 1, &bytes), nullptr);
  EXPECT_EQ(TakeSpareImageBlock(kLarge - kSpareImageBlockSlack, &bytes), Fake(0));
  EXPECT_EQ(bytes, kLarge);
  EXPECT_EQ(TakeSpareImageBlock(kLarge, &bytes), nullptr);
  EXPECT_EQ(CountSpareImageBlocks(), 0);
}

TEST_F(SpareImageBlockTable, SmallAndVeryLargeBlocksComeStraightBack) {
  EXPECT_EQ(KeepSpareImageBlock(Fake(0), kSpareImageBlockMinBytes - 1), Fake(0));
  EXPECT_EQ(KeepSpareImageBlock(Fake(0), kSpareImageBlockMaxBytes + 1), Fake(0));
  EXPECT_EQ(TakeSpareImageBlock(kSpareImageBlockMinBytes - 1, nullptr), nullptr);
  EXPECT_EQ(CountSpareImageBlocks(), 0);
}

TEST_F(SpareImageBlockTable, TheNewestIsTakenFirstAndAFullTableGivesUpItsOldest) {
  for (int i = 0; i < kSpareImageBlocks; ++i) EXPECT_EQ(KeepSpareImageBlock(Fake(i), kLarge), nullptr);
  // With every place taken, one more block pushes out the oldest, Fake(0). The two takes below
  // then leave kSpareImageBlocks - 2 for the release.
  EXPECT_EQ(KeepSpareImageBlock(Fake(kSpareImageBlocks), kLarge), Fake(0));
  EXPECT_EQ(CountSpareImageBlocks(), kSpareImageBlocks);
  EXPECT_EQ(TakeSpareImageBlock(kLarge, nullptr), Fake(kSpareImageBlocks));
  EXPECT_EQ(TakeSpareImageBlock(kLarge, nullptr), Fake(kSpareImageBlocks - 1));
  EXPECT_EQ(ReleaseSpareImageBlocks(Record), kSpareImageBlocks - 2);
  EXPECT_EQ(g_released.size(), static_cast<size_t>(kSpareImageBlocks - 2));
  EXPECT_EQ(CountSpareImageBlocks(), 0);
}

// Image blocks of the build through the spares: a large one freed comes back for the
// next of its size and is counted only while it is in use.
TEST(SpareImageBlocks, ALargeBlockFreedServesTheNextOfItsSizeAndLeavesTheCounters) {
  FreeSpareImageBlocks();
  // Taken after the flush and compared as differences, so blocks that were already counted do not
  // matter.
  const int64_t blocks = GetGlobalBlockCount(), bytes = GetGlobalByteTotal();
  void* block = AllocateImageBlock(kLarge);
  ASSERT_NE(block, nullptr);
  std::memset(LockImageBlock(block), 7, kLarge);
  UnlockImageBlock(block);
  FreeImageBlock(block);
  EXPECT_EQ(CountSpareImageBlocks(), 1);
  EXPECT_EQ(GetGlobalBlockCount(), blocks);
  EXPECT_EQ(GetGlobalByteTotal(), bytes);

  void* again = AllocateImageBlock(kLarge);
  EXPECT_EQ(again, block);
  EXPECT_GE(GetImageBlockSize(again), kLarge);
  EXPECT_EQ(GetGlobalBlockCount(), blocks + 1);
  EXPECT_EQ(CountSpareImageBlocks(), 0);
  // While again is in use the table is empty, so this must be a different block. Half of kLarge is
  // still the smallest size kept, so both become spares once freed.
  void* other = AllocateImageBlock(kLarge / 2);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, block);
  FreeImageBlock(other);
  FreeImageBlock(again);
  EXPECT_EQ(CountSpareImageBlocks(), 2);
  EXPECT_EQ(FreeSpareImageBlocks(), 2);
  EXPECT_EQ(CountSpareImageBlocks(), 0);
  EXPECT_EQ(GetGlobalBlockCount(), blocks);
}

TEST(SpareImageBlocks, SmallBlocksAreNotKept) {
  FreeSpareImageBlocks();
  void* block = AllocateImageBlock(5000);
  ASSERT_NE(block, nullptr);
  FreeImageBlock(block);
  EXPECT_EQ(CountSpareImageBlocks(), 0);
}

}  // namespace
