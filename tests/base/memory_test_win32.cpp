#include <windows.h>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "platform/heap/pool_heap.h"

namespace {

// Stands in for the crash handler: the out-of-memory exception ends the process with
// a code the test can see.
LONG CALLBACK ExitOnOutOfMemory(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == kOutOfMemoryException) ExitProcess(77);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TEST(CountedMemoryDeathTest, ExhaustedHeapRaisesTheOutOfMemoryException) {
  EXPECT_EXIT(
      {
        AddVectoredExceptionHandler(1, &ExitOnOutOfMemory);
        SetOutOfMemoryStop(nullptr);
        PoolFailNextAllocations(1);
        MemAlloc(64);
      },
      testing::ExitedWithCode(77), "");
}

TEST(GlobalBlocks, AreCountedUntilTheLibraryReleasesThem) {
  ResetGlobalBlockCounters();
  void* block = AllocateGlobalBlock(GMEM_MOVEABLE, 1000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GetGlobalBlockCount(), 1);
  EXPECT_EQ(GetGlobalByteTotal(), 1000);
  ReleaseGlobalBlockCount(block);
  EXPECT_EQ(GetGlobalBlockCount(), 0);
  EXPECT_EQ(GetGlobalByteTotal(), 0);
  ReleaseGlobalBlockCount(block);  // counted once only: stays at 0
  EXPECT_EQ(GetGlobalBlockCount(), 0);
  GlobalFree(block);
}
