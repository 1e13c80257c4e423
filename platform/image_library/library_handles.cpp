// The handle table and the calls that only manage images: register (103), get the
// packed bitmap (6), delete (4), palettes (72, 73), and the pixel limit.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/image_block.h"
#include "dib.h"

namespace {

// Guards the table only, not the pixels of the blocks; the pixel limit is atomic and does without
// it.
std::mutex g_tableLock;
std::vector<void*> g_blocks;  // index = handle; nullptr = free slot
std::atomic<int64_t> g_pixelLimit{kMaxPlaneBytes};

}  // namespace

// Takes the lowest free slot, so a deleted handle's number comes back for a later image: with 0, 1
// and 2 in use and 1 deleted, the next image is 1. On -1 the block still belongs to the caller.
int RegisterBlock(void* block) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  auto free = std::find(g_blocks.begin(), g_blocks.end(), nullptr);
  if (free != g_blocks.end()) {
    *free = block;
    return static_cast<int>(free - g_blocks.begin());
  }
  if (g_blocks.size() >= 0x7FFFFFF) return -1;
  g_blocks.push_back(block);
  return static_cast<int>(g_blocks.size() - 1);
}

// Answers nullptr for a free slot as well as for a number out of range. The lock covers the lookup
// only, so the pointer lasts until the image is replaced or deleted.
void* BlockOfHandle(int handle) {
  std::lock_guard<std::mutex> hold(g_tableLock);
  if (handle < 0 || static_cast<size_t>(handle) >= g_blocks.size()) return nullptr;
  return g_blocks[static_cast<size_t>(handle)];
}

// Takes over `block` only when it answers true; otherwise the caller must still free it.
bool ReplaceBlock(int handle, void* block) {
  void* old = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_tableLock);
    if (handle < 0 || static_cast<size_t>(handle) >= g_blocks.size() || !g_blocks[static_cast<size_t>(handle)]) {
      return false;
    }
    old = g_blocks[static_cast<size_t>(handle)];
    g_blocks[static_cast<size_t>(handle)] = block;
  }
  // The table already points at the new block, so the old one can be freed outside the lock.
  FreeImageBlock(old);
  return true;
}

// Dividing the limit avoids overflow in width times height. With a limit of 100 and a height of 30
// the quotient is 3, so width 3 passes and width 4 does not.
bool PixelsAllowed(int64_t width, int64_t height) {
  if (width < 1 || height < 1) return false;
  return width <= g_pixelLimit.load() / height;
}

void LibSetPixelLimit(int64_t pixels) { g_pixelLimit.store(pixels > 0 ? pixels : kMaxPlaneBytes); }

// ViewDib checks the block before it enters the table.
int LibRegisterDib(void* block) {
  Dib dib;
  if (!ViewDib(block, &dib)) return -1;
  CloseDib(&dib);
  return RegisterBlock(block);
}

// The block stays in the table and is still the library's, so the caller must not free it.
void* LibGetDib(int handle, int* width, int* height, int* bitsPerPixel) {
  Dib dib;
  void* block = BlockOfHandle(handle);
  if (!ViewDib(block, &dib)) return nullptr;
  if (width) *width = dib.width;
  if (height) *height = dib.height;
  if (bitsPerPixel) *bitsPerPixel = dib.bitCount;
  CloseDib(&dib);
  return block;
}

int LibDeleteImage(int handle) {
  void* block = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_tableLock);
    if (handle < 0 || static_cast<size_t>(handle) >= g_blocks.size()) return 0;
    block = g_blocks[static_cast<size_t>(handle)];
    // Emptying the slot under the lock means that two deletes of one handle cannot both free the
    // block.
    g_blocks[static_cast<size_t>(handle)] = nullptr;
  }
  if (!block) return 0;
  FreeImageBlock(block);
  return 1;
}

int LibCountImages() {
  std::lock_guard<std::mutex> hold(g_tableLock);
  return static_cast<int>(std::count_if(g_blocks.begin(), g_blocks.end(), [](void* b) { return b != nullptr; }));
}

int LibGetPalette(int handle, uint8_t* palette) {
  Dib dib;
  if (!palette || !ViewDib(BlockOfHandle(handle), &dib)) return 0;
  const bool has = dib.palette != nullptr;
  // A 1-bit image fills only the first 8 bytes of the caller's palette.
  if (has) std::memcpy(palette, dib.palette, dib.bitCount == 8 ? kDibPaletteBytes : 8);
  CloseDib(&dib);
  return has ? 1 : 0;
}

int LibSetPalette(int handle, const uint8_t* palette) {
  Dib dib;
  if (!palette || !ViewDib(BlockOfHandle(handle), &dib)) return 0;
  // Only 8-bit images accept a new palette; others answer 0 unchanged.
  const bool has = dib.bitCount == 8;
  if (has) std::memcpy(dib.palette, palette, kDibPaletteBytes);
  CloseDib(&dib);
  return has ? 1 : 0;
}
