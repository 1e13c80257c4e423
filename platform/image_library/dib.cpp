/*
 * Builds, checks and releases packed bitmaps that live in a single image block: header, then a
 * palette for 1 and 8 bits, then the rows. DibBlockBytes decides which sizes are acceptable, for
 * new bitmaps in NewDib and for existing blocks in ViewDib. Both return a locked view; CloseDib
 * unlocks it and keeps the block, while DiscardDib frees the block as well.
 */
#include "dib.h"

#include <cmath>
#include <cstring>

#include "base/image_block.h"

size_t DibStride(int64_t width, int bitCount) {
  // Five pixels of 24 bits are 120 bits, which round up to 4 words, or 16 bytes.
  return static_cast<size_t>(((width * bitCount + 31) / 32) * 4);
}

int64_t DibBlockBytes(int64_t width, int64_t height, int bitCount) {
  if (width < 1 || height < 1 || width > kMaxPlaneBytes || height > kMaxPlaneBytes) return -1;
  if (bitCount != 1 && bitCount != 8 && bitCount != 24) return -1;
  const int64_t stride = static_cast<int64_t>(DibStride(width, bitCount));
  // Dividing the limit by the height avoids forming a product that could overflow.
  if (stride > kMaxPlaneBytes / height) return -1;
  if (!PixelsAllowed(width, height)) return -1;
  // A 1-bit bitmap reserves the full palette space too, though it uses two entries; NewDib and
  // ViewDib both place the rows after it.
  const int64_t palette = bitCount == 24 ? 0 : kDibPaletteBytes;
  return kDibHeaderBytes + palette + stride * height;
}

void FillGreyPalette(uint8_t* palette) {
  for (int i = 0; i < 256; ++i) {
    palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(i);
    palette[4 * i + 3] = 0;
  }
}

bool IsGreyPalette(const uint8_t* palette) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = palette + 4 * i;
    if (e[0] != e[1] || e[1] != e[2]) return false;
  }
  return true;
}

DibHeader* DibHeaderOf(const Dib& dib) { return reinterpret_cast<DibHeader*>(dib.base); }

bool NewDib(Dib* out, int64_t width, int64_t height, int bitCount, int32_t dpiX, int32_t dpiY) {
  const int64_t bytes = DibBlockBytes(width, height, bitCount);
  if (bytes < 0) return false;
  void* block = AllocateImageBlock(static_cast<size_t>(bytes));
  if (!block) return false;
  auto* base = static_cast<uint8_t*>(LockImageBlock(block));
  DibHeader header{};
  header.size = kDibHeaderBytes;
  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  header.planes = 1;
  header.bitCount = static_cast<uint16_t>(bitCount);
  // Dots per inch go in unchanged, despite the field names.
  header.xPelsPerMeter = dpiX;
  header.yPelsPerMeter = dpiY;
  std::memcpy(base, &header, sizeof header);
  *out = Dib{};
  out->block = block;
  out->base = base;
  out->width = static_cast<int32_t>(width);
  out->height = static_cast<int32_t>(height);
  out->bitCount = bitCount;
  out->stride = DibStride(width, bitCount);
  if (bitCount == 24) {
    out->bits = base + kDibHeaderBytes;
  } else {
    out->palette = base + kDibHeaderBytes;
    FillGreyPalette(out->palette);
    // The grey ramp makes entry 1 almost black (1, 1, 1); here it becomes white, and its fourth
    // byte stays 0.
    if (bitCount == 1) std::memset(out->palette + 4, 255, 3);
    out->bits = out->palette + kDibPaletteBytes;
  }
  return true;
}

bool ViewDib(void* block, Dib* out) {
  if (!block) return false;
  const size_t blockBytes = GetImageBlockSize(block);
  if (blockBytes < static_cast<size_t>(kDibHeaderBytes)) return false;
  auto* base = static_cast<uint8_t*>(LockImageBlock(block));
  DibHeader header;
  std::memcpy(&header, base, sizeof header);
  // A negative height, which marks top-down rows, gives -1 here and is refused below.
  const int64_t need = DibBlockBytes(header.width, header.height, header.bitCount);
  // A registered block must describe itself fully: header size 40, bottom-up rows.
  if (header.size != static_cast<uint32_t>(kDibHeaderBytes) || header.compression != 0 || need < 0 ||
      static_cast<size_t>(need) > blockBytes) {
    UnlockImageBlock(block);
    return false;
  }
  *out = Dib{};
  out->block = block;
  out->base = base;
  out->width = header.width;
  out->height = header.height;
  out->bitCount = header.bitCount;
  out->stride = DibStride(header.width, header.bitCount);
  out->palette = header.bitCount == 24 ? nullptr : base + kDibHeaderBytes;
  out->bits = base + kDibHeaderBytes + (header.bitCount == 24 ? 0 : kDibPaletteBytes);
  return true;
}

void CloseDib(Dib* dib) {
  if (dib->block) UnlockImageBlock(dib->block);
  // `block` is kept, so DiscardDib can still clear it afterwards.
  dib->base = dib->bits = dib->palette = nullptr;
}

void DiscardDib(Dib* dib) {
  void* block = dib->block;
  CloseDib(dib);
  FreeImageBlock(block);
  dib->block = nullptr;
}

int32_t DpiFromPixelsPerMetre(double perMetre) {
  // The negated comparison also catches NaN.
  if (!(perMetre > 0) || !std::isfinite(perMetre)) return 0;
  // 11811 pixels per metre come to 299.9994, which rounds to 300.
  const double dpi = std::floor(perMetre * 0.0254 + 0.5);
  return dpi > 1e6 ? 0 : static_cast<int32_t>(dpi);
}

int32_t PixelsPerMetreFromDpi(int32_t dpi) {
  if (dpi <= 0) return 0;
  return static_cast<int32_t>(std::floor(dpi / 0.0254 + 0.5));
}
