// Image blocks as movable global memory, counted through AllocateGlobalBlock; large
// ones given back unlocked are kept for the next block of their size
// (image_block_spares.h).
#include <windows.h>

#include "image_block.h"
#include "image_block_spares.h"
#include "memory.h"

namespace {

void FreeHeld(void* block) { GlobalFree(static_cast<HGLOBAL>(block)); }

}  // namespace

// A kept block of the size first; when global memory has no room, the kept blocks go
// back and the allocation is tried once more.
void* AllocateImageBlock(size_t bytes) {
  // A kept block is counted at its own size, as its release will count it: it may be
  // a little larger than asked.
  size_t held = 0;
  if (void* spare = TakeSpareImageBlock(bytes, &held)) {
    CountGlobalBlockAdded(static_cast<int64_t>(held));
    return spare;
  }
  void* block = AllocateGlobalBlock(GMEM_MOVEABLE, bytes);
  if (!block && ReleaseSpareImageBlocks(FreeHeld) > 0) block = AllocateGlobalBlock(GMEM_MOVEABLE, bytes);
  return block;
}

void* LockImageBlock(void* block) { return block ? GlobalLock(static_cast<HGLOBAL>(block)) : nullptr; }

void UnlockImageBlock(void* block) {
  if (block) GlobalUnlock(static_cast<HGLOBAL>(block));
}

size_t GetImageBlockSize(void* block) { return block ? GlobalSize(static_cast<HGLOBAL>(block)) : 0; }

// Only a block left unlocked is kept: a locked one may still be in use.
void FreeImageBlock(void* block) {
  if (!block) return;
  ReleaseGlobalBlockCount(block);
  const UINT flags = GlobalFlags(static_cast<HGLOBAL>(block));
  const bool keep = flags != GMEM_INVALID_HANDLE && (flags & (GMEM_LOCKCOUNT | GMEM_DISCARDED)) == 0;
  void* free = keep ? KeepSpareImageBlock(block, GlobalSize(static_cast<HGLOBAL>(block))) : block;
  if (free) GlobalFree(static_cast<HGLOBAL>(free));
}

int FreeSpareImageBlocks() { return ReleaseSpareImageBlocks(FreeHeld); }
