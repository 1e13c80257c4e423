/*
 * Holds a few freed blocks in a small array under one lock, so that a later request of nearly the
 * same size can reuse them. KeepSpareImageBlock puts blocks in at the front, TakeSpareImageBlock
 * and ReleaseSpareImageBlocks take them out, and a block belongs to the array only in between.
 */
#include "image_block_spares.h"

#include <mutex>

namespace {

struct SpareImageBlock {
  void* block;
  size_t bytes;
};

// The kept blocks, newest first; empty slots at the end.
std::mutex g_spareLock;
SpareImageBlock g_spares[kSpareImageBlocks];

bool Fits(const SpareImageBlock& spare, size_t bytes) {
  // The sizes are compared before the subtraction, which would wrap round for a smaller block.
  return spare.block && spare.bytes >= bytes && spare.bytes - bytes <= kSpareImageBlockSlack;
}

}  // namespace

void* TakeSpareImageBlock(size_t bytes, size_t* blockBytes) {
  if (bytes < kSpareImageBlockMinBytes) return nullptr;
  std::lock_guard<std::mutex> hold(g_spareLock);
  for (int i = 0; i < kSpareImageBlocks; ++i) {
    if (!Fits(g_spares[i], bytes)) continue;
    const SpareImageBlock taken = g_spares[i];
    for (int j = i; j + 1 < kSpareImageBlocks; ++j) g_spares[j] = g_spares[j + 1];
    g_spares[kSpareImageBlocks - 1] = SpareImageBlock{nullptr, 0};
    if (blockBytes) *blockBytes = taken.bytes;
    return taken.block;
  }
  return nullptr;
}

void* KeepSpareImageBlock(void* block, size_t bytes) {
  if (!block || bytes < kSpareImageBlockMinBytes || bytes > kSpareImageBlockMaxBytes) return block;
  std::lock_guard<std::mutex> hold(g_spareLock);
  // Saved first because the shift below overwrites the last slot, which is empty or holds the
  // oldest block.
  void* displaced = g_spares[kSpareImageBlocks - 1].block;
  for (int j = kSpareImageBlocks - 1; j > 0; --j) g_spares[j] = g_spares[j - 1];
  g_spares[0] = SpareImageBlock{block, bytes};
  return displaced;
}

int ReleaseSpareImageBlocks(void (*release)(void* block)) {
  SpareImageBlock taken[kSpareImageBlocks];
  {
    // The lock covers only the emptying; `release` runs after it, so a slow release does not hold
    // up other threads.
    std::lock_guard<std::mutex> hold(g_spareLock);
    for (int i = 0; i < kSpareImageBlocks; ++i) taken[i] = g_spares[i], g_spares[i] = SpareImageBlock{nullptr, 0};
  }
  int released = 0;
  for (const SpareImageBlock& spare : taken) {
    if (!spare.block) continue;
    if (release) release(spare.block);
    ++released;
  }
  return released;
}

int CountSpareImageBlocks() {
  std::lock_guard<std::mutex> hold(g_spareLock);
  int n = 0;
  for (const SpareImageBlock& spare : g_spares) n += spare.block ? 1 : 0;
  return n;
}
