// Image blocks of the native build: C heap blocks with their size in front, counted in
// the global-block counters like the product's global memory.
#include <cstdint>
#include <cstdlib>

#include "image_block.h"
#include "memory.h"

namespace {

struct alignas(16) BlockHead {
  size_t bytes;
};

BlockHead* Head(void* block) { return static_cast<BlockHead*>(block); }

}  // namespace

void* AllocateImageBlock(size_t bytes) {
  if (bytes > SIZE_MAX - sizeof(BlockHead)) return nullptr;
  void* block = std::malloc(sizeof(BlockHead) + bytes);
  if (!block) return nullptr;
  Head(block)->bytes = bytes;
  CountGlobalBlockAdded(static_cast<int64_t>(bytes));
  return block;
}

void* LockImageBlock(void* block) { return block ? static_cast<void*>(Head(block) + 1) : nullptr; }

void UnlockImageBlock(void*) {}

size_t GetImageBlockSize(void* block) { return block ? Head(block)->bytes : 0; }

void FreeImageBlock(void* block) {
  if (!block) return;
  CountGlobalBlockReleased(static_cast<int64_t>(Head(block)->bytes));
  std::free(block);
}
