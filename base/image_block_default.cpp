// Image blocks of the native build: C heap blocks with their size in front, counted in
// the global-block counters like the product's global memory; large ones given back
// are kept for the next block of their size (image_block_spares.h).
#include <cstdint>
#include <cstdlib>

#include "image_block.h"
#include "image_block_spares.h"
#include "memory.h"

namespace {

struct alignas(16) BlockHead {
  size_t bytes;
};

BlockHead* Head(void* block) { return static_cast<BlockHead*>(block); }

void FreeHeld(void* block) { std::free(block); }

}  // namespace

// A kept block of the size first; when the heap has no room, the kept blocks go back
// to it and the allocation is tried once more.
void* AllocateImageBlock(size_t bytes) {
  if (bytes > SIZE_MAX - sizeof(BlockHead)) return nullptr;
  size_t held = 0;
  void* block = TakeSpareImageBlock(bytes, &held);
  if (!block) {
    held = bytes;
    block = std::malloc(sizeof(BlockHead) + bytes);
    if (!block && ReleaseSpareImageBlocks(FreeHeld) > 0) block = std::malloc(sizeof(BlockHead) + bytes);
    if (!block) return nullptr;
  }
  Head(block)->bytes = held;
  CountGlobalBlockAdded(static_cast<int64_t>(held));
  return block;
}

void* LockImageBlock(void* block) { return block ? static_cast<void*>(Head(block) + 1) : nullptr; }

void UnlockImageBlock(void*) {}

size_t GetImageBlockSize(void* block) { return block ? Head(block)->bytes : 0; }

void FreeImageBlock(void* block) {
  if (!block) return;
  CountGlobalBlockReleased(static_cast<int64_t>(Head(block)->bytes));
  std::free(KeepSpareImageBlock(block, Head(block)->bytes));
}

int FreeSpareImageBlocks() { return ReleaseSpareImageBlocks(FreeHeld); }
