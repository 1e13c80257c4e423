#include "gif_lzw.h"

#include "base/memory.h"
#include "byte_sink.h"

namespace {

constexpr int32_t kHashSlots = 5003;  // prime: every probe sequence visits every slot
constexpr int32_t kMaxCodes = 4096;   // 12-bit codes
constexpr int32_t kMaxWidth = 12;
constexpr int32_t kBlockBytes = 254;

// Packs codes least significant bit first into sub-blocks of up to 254 bytes.
struct CodePacker {
  ByteSink* sink;
  uint32_t bits;  // pending bits, low first
  int32_t bitCount;
  uint8_t block[1 + kBlockBytes];  // length byte, then the data
  int32_t blockCount;
  int ok;
};

void FlushBlock(CodePacker* p) {
  if (p->blockCount == 0) return;  // an empty sub-block would end the image data early
  p->block[0] = static_cast<uint8_t>(p->blockCount);
  if (p->ok && !p->sink->Write(p->block, p->blockCount + 1)) p->ok = 0;
  p->blockCount = 0;
}

void PutByte(CodePacker* p, uint8_t byte) {
  p->block[1 + p->blockCount++] = byte;
  if (p->blockCount == kBlockBytes) FlushBlock(p);
}

void PutCode(CodePacker* p, int32_t code, int32_t width) {
  p->bits |= static_cast<uint32_t>(code) << p->bitCount;
  p->bitCount += width;
  while (p->bitCount >= 8) {
    PutByte(p, static_cast<uint8_t>(p->bits & 0xFF));
    p->bits >>= 8;
    p->bitCount -= 8;
  }
}

void FinishPacker(CodePacker* p) {
  if (p->bitCount > 0) PutByte(p, static_cast<uint8_t>(p->bits & 0xFF));
  p->bits = 0;
  p->bitCount = 0;
  FlushBlock(p);
}

// The string table: (prefix, pixel) pairs to codes by open addressing.
struct LzwTable {
  int32_t keys[kHashSlots];  // (pixel << 12) + prefix, or -1 for an empty slot
  uint16_t codes[kHashSlots];
};

void EmptyTable(LzwTable* t) {
  for (int32_t i = 0; i < kHashSlots; ++i) t->keys[i] = -1;
}

// The slot that holds `key` or the empty slot where it belongs.
int32_t FindSlot(const LzwTable* t, int32_t prefix, int32_t pixel) {
  const int32_t key = (pixel << 12) + prefix;
  int32_t slot = (pixel << 4) ^ prefix;
  const int32_t step = slot == 0 ? 1 : kHashSlots - slot;
  while (t->keys[slot] != -1 && t->keys[slot] != key) {
    slot -= step;
    if (slot < 0) slot += kHashSlots;
  }
  return slot;
}

// The state of one compression: the table, the code counters and the packer.
struct LzwEncoder {
  LzwTable table;
  CodePacker packer;
  int32_t clearCode;
  int32_t endCode;
  int32_t nextCode;
  int32_t width;
  int32_t initialWidth;
};

void Restart(LzwEncoder* e) {
  EmptyTable(&e->table);
  e->nextCode = e->endCode + 1;
  e->width = e->initialWidth;
}

void Emit(LzwEncoder* e, int32_t code) { PutCode(&e->packer, code, e->width); }

// After `prefix` could not be extended by `pixel`: emits it and assigns the pair the
// next free code, or emits a clear code (at 12 bits) when all 4096 codes are taken.
void EndString(LzwEncoder* e, int32_t prefix, int32_t pixel, int32_t slot) {
  Emit(e, prefix);
  if (e->nextCode == kMaxCodes) {
    Emit(e, e->clearCode);
    Restart(e);
    return;
  }
  // The code that follows the assignment of 2^width - 1 is still written at the old
  // width, as decoders expect; the width grows once 2^width itself is assigned.
  if (e->nextCode == (1 << e->width) && e->width < kMaxWidth) ++e->width;
  e->table.keys[slot] = (pixel << 12) + prefix;
  e->table.codes[slot] = static_cast<uint16_t>(e->nextCode++);
}

const uint8_t* RowPixels(const GifBitmap& b, int32_t index) {
  const int32_t row = GifRowAt(index, b.height, b.interlace);
  return b.bits + static_cast<int64_t>(b.height - 1 - row) * GifBitmapStride(b.width);
}

void CompressRows(LzwEncoder* e, const GifBitmap& b) {
  const int32_t pixelMask = e->clearCode - 1;
  int32_t prefix = -1;
  for (int32_t index = 0; index < b.height; ++index) {
    const uint8_t* pixels = RowPixels(b, index);
    for (int32_t x = 0; x < b.width; ++x) {
      const int32_t pixel = pixels[x] & pixelMask;
      if (prefix < 0) {
        prefix = pixel;
        continue;
      }
      const int32_t slot = FindSlot(&e->table, prefix, pixel);
      if (e->table.keys[slot] != -1) {
        prefix = e->table.codes[slot];
      } else {
        EndString(e, prefix, pixel, slot);
        prefix = pixel;
      }
    }
  }
  if (prefix >= 0) Emit(e, prefix);
}

}  // namespace

int64_t GifBitmapStride(int32_t width) { return (static_cast<int64_t>(width) + 3) & ~static_cast<int64_t>(3); }

int32_t GifRowAt(int32_t index, int32_t height, int32_t interlace) {
  if (!interlace) return index;
  static const int32_t kStart[4] = {0, 4, 2, 1};
  static const int32_t kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int32_t rows = kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (index < rows) return kStart[pass] + index * kStep[pass];
    index -= rows;
  }
  return -1;
}

int CompressGifLzw(int initialCodeSize, ByteSink* sink, const GifBitmap& bitmap) {
  if (initialCodeSize < 2 || initialCodeSize > 8 || !sink || !bitmap.bits) return 0;
  if (bitmap.width <= 0 || bitmap.height <= 0) return 0;
  LzwEncoder* e = static_cast<LzwEncoder*>(MemAlloc(sizeof(LzwEncoder)));
  e->packer.sink = sink;
  e->packer.bits = 0;
  e->packer.bitCount = 0;
  e->packer.blockCount = 0;
  e->packer.ok = 1;
  e->clearCode = 1 << initialCodeSize;
  e->endCode = e->clearCode + 1;
  e->initialWidth = initialCodeSize + 1;
  Restart(e);
  Emit(e, e->clearCode);
  CompressRows(e, bitmap);
  Emit(e, e->endCode);
  FinishPacker(&e->packer);
  const int ok = e->packer.ok;
  MemFree(e);
  return ok;
}
