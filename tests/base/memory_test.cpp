/*
 * Checks that the heap counters and the separate global-block counters follow allocations and
 * releases, and that a failed allocation ends the process through the installed stop. The heap
 * tests compare with values read at their start, since the counters span the whole process and
 * need not begin at zero. The global-block tests reset their counters instead. The death tests
 * force the failure in a child process, so neither the stop nor the forced failure reaches the
 * tests that run after them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "base/memory.h"
#include "platform/heap/pool_heap.h"

TEST(CountedMemory, ZeroBytesGiveNoBlockAndCountNothing) {
  const int64_t blocks = GetHeapBlockCount(), bytes = GetHeapByteTotal();
  void* block = MemAlloc(0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(MemFree(block), 0);
  EXPECT_EQ(GetHeapBlockCount(), blocks);
  EXPECT_EQ(GetHeapByteTotal(), bytes);
}

TEST(CountedMemory, AllocateAndFreeReturnBothCountersToWhereTheyWere) {
  const int64_t blocks = GetHeapBlockCount(), bytes = GetHeapByteTotal();
  void* block = MemAlloc(10);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GetHeapBlockCount(), blocks + 1);
  // The heap rounds 10 up to 12 and the total counts what the heap holds.
  EXPECT_EQ(GetHeapByteTotal(), bytes + 12);
  MemFree(block);
  EXPECT_EQ(GetHeapBlockCount(), blocks);
  EXPECT_EQ(GetHeapByteTotal(), bytes);
}

TEST(CountedMemory, CountersStayExactUnderTwoThreads) {
  const int64_t blocks = GetHeapBlockCount(), bytes = GetHeapByteTotal();
  auto churn = [] {
    std::vector<void*> held;
    for (int i = 0; i < 20000; ++i) {
      // Sizes cycle from 1 to 37 bytes: i = 36 asks for 37 and i = 37 for 1 again, so the two
      // threads add and subtract different amounts.
      held.push_back(MemAlloc(1 + i % 37));
      if (held.size() > 16) {
        MemFree(held.front());
        held.erase(held.begin());
      }
    }
    // The loop ends with 16 blocks still held, and these must go too before the totals can match
    // the start.
    for (void* b : held) MemFree(b);
  };
  std::thread a(churn), b(churn);
  a.join();
  b.join();
  EXPECT_EQ(GetHeapBlockCount(), blocks);
  EXPECT_EQ(GetHeapByteTotal(), bytes);
}

TEST(CountedMemory, GlobalCountersClampAtZero) {
  ResetGlobalBlockCounters();
  CountGlobalBlockReleased(100);
  EXPECT_EQ(GetGlobalBlockCount(), 0);
  EXPECT_EQ(GetGlobalByteTotal(), 0);

  CountGlobalBlockAdded(50);
  CountGlobalBlockAdded(50);
  CountGlobalBlockReleased(80);
  EXPECT_EQ(GetGlobalBlockCount(), 1);
  EXPECT_EQ(GetGlobalByteTotal(), 20);
  CountGlobalBlockReleased(80);  // more than is held
  EXPECT_EQ(GetGlobalBlockCount(), 0);
  EXPECT_EQ(GetGlobalByteTotal(), 0);
}

TEST(CountedMemory, TotalsAfterResetAreTheHeapsAlone) {
  CountGlobalBlockAdded(4096);
  void* block = MemAlloc(100);
  // The block is still allocated here. The reset drops the 4096 global bytes only, so the totals
  // must equal the pool's own figures.
  ResetGlobalBlockCounters();
  int64_t bytes = 0, blocks = 0;
  GetMemoryTotals(&bytes, &blocks);
  EXPECT_EQ(bytes, static_cast<int64_t>(PoolTotalSize()));
  EXPECT_EQ(blocks, GetHeapBlockCount());
  MemFree(block);
}

TEST(CountedMemory, InvertBitsComplements) {
  EXPECT_EQ(InvertBits(0x0F0F00FFu), 0xF0F0FF00u);
  EXPECT_EQ(InvertMaskBits(0u), 0xFFFFFFFFu);
}

namespace {
// _Exit skips exit handlers and static destructors, so the parent sees code 3 directly.
[[noreturn]] void ExitWithThree(size_t) { std::_Exit(3); }
}  // namespace

TEST(CountedMemoryDeathTest, ExhaustedHeapTakesTheInstalledStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetOutOfMemoryStop(&ExitWithThree);
        PoolFailNextAllocations(1);
        MemAlloc(64);
      },
      testing::ExitedWithCode(3), "");
}

#ifndef _WIN32
TEST(CountedMemoryDeathTest, DefaultStopAbortsNatively) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SetOutOfMemoryStop(nullptr);
        PoolFailNextAllocations(1);
        MemAlloc(64);
      },
      "");
}
#endif
