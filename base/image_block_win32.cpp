// Image blocks as movable global memory, counted through AllocateGlobalBlock.
#include <windows.h>

#include "image_block.h"
#include "memory.h"

void* AllocateImageBlock(size_t bytes) { return AllocateGlobalBlock(GMEM_MOVEABLE, bytes); }

void* LockImageBlock(void* block) { return block ? GlobalLock(static_cast<HGLOBAL>(block)) : nullptr; }

void UnlockImageBlock(void* block) {
  if (block) GlobalUnlock(static_cast<HGLOBAL>(block));
}

size_t GetImageBlockSize(void* block) { return block ? GlobalSize(static_cast<HGLOBAL>(block)) : 0; }

void FreeImageBlock(void* block) {
  if (!block) return;
  ReleaseGlobalBlockCount(block);
  GlobalFree(static_cast<HGLOBAL>(block));
}
