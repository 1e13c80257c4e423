// Win32 side of counted memory: the global blocks that hold image pixels.
#include <windows.h>

#include "memory.h"

void* AllocateGlobalBlock(unsigned flags, size_t bytes) {
  HGLOBAL block = GlobalAlloc(flags, bytes);
  if (block) CountGlobalBlockAdded(static_cast<int64_t>(bytes));
  return block;
}

void ReleaseGlobalBlockCount(void* handle) {
  if (!handle || GlobalFlags(handle) == GMEM_INVALID_HANDLE) return;
  CountGlobalBlockReleased(static_cast<int64_t>(GlobalSize(handle)));
}
