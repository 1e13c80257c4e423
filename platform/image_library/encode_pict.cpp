// Macintosh PICT version 2: 512 zero bytes, the picture size and frame, the version
// opcodes and the extended header, one pixel-map opcode and the end opcode. 8-bit images
// are a PackBitsRect with their colour table, 24-bit ones a DirectBitsRect with packing
// type 4 (each row's red, green and blue samples one after the other, PackBits coded).
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "encode.h"
#include "packbits.h"

namespace {

constexpr uint16_t kVersionOp = 0x0011, kVersion2 = 0x02FF, kHeaderOp = 0x0C00;
constexpr uint16_t kPackBitsRect = 0x0098, kDirectBitsRect = 0x009A, kEndOfPicture = 0x00FF;

struct Writer {
  std::vector<uint8_t> bytes;
  void U16(uint32_t v) {
    uint8_t b[2];
    PutBe16(b, v);
    bytes.insert(bytes.end(), b, b + 2);
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Rect(const Dib& dib) {
    U16(0), U16(0), U16(static_cast<uint32_t>(dib.height)), U16(static_cast<uint32_t>(dib.width));
  }
  void Pad() {
    if (bytes.size() & 1) bytes.push_back(0);
  }
};

uint32_t FixedDpi(const Dib& dib) {
  const int32_t dpi = DibHeaderOf(dib)->xPelsPerMeter;
  return static_cast<uint32_t>(dpi > 0 && dpi < 32768 ? dpi : 72) << 16;
}

void PixMap(Writer* w, const Dib& dib, size_t rowBytes, bool direct) {
  w->U16(static_cast<uint32_t>(rowBytes) | 0x8000);
  w->Rect(dib);
  w->U16(0);                  // pmVersion
  w->U16(direct ? 4 : 0);     // packType
  w->U32(0);                  // packSize
  w->U32(FixedDpi(dib));      // hRes
  w->U32(FixedDpi(dib));      // vRes
  w->U16(direct ? 16 : 0);    // pixelType: RGB direct or indexed
  w->U16(direct ? 32 : 8);    // pixelSize
  w->U16(direct ? 3 : 1);     // cmpCount
  w->U16(8);                  // cmpSize
  w->U32(0), w->U32(0), w->U32(0);  // planeBytes, pmTable, pmReserved
}

void ColourTable(Writer* w, const Dib& dib) {
  w->U32(0);    // ctSeed
  w->U16(0);    // ctFlags
  w->U16(255);  // entries - 1
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = dib.palette + 4 * i;
    w->U16(static_cast<uint32_t>(i));
    w->U16(e[2] * 257u), w->U16(e[1] * 257u), w->U16(e[0] * 257u);
  }
}

// One row: raw below 8 row bytes, else PackBits with a 1- or 2-byte count.
void PackedRow(Writer* w, const uint8_t* row, size_t n, size_t rowBytes, std::vector<uint8_t>* scratch) {
  if (rowBytes < 8) {
    w->bytes.insert(w->bytes.end(), row, row + n);
    w->bytes.resize(w->bytes.size() + (rowBytes - n), 0);
    return;
  }
  scratch->resize(PackBitsBound(n));
  const size_t packed = PackBits(row, n, scratch->data());
  if (rowBytes > 250) {
    w->U16(static_cast<uint32_t>(packed));
  } else {
    w->bytes.push_back(static_cast<uint8_t>(packed));
  }
  w->bytes.insert(w->bytes.end(), scratch->begin(), scratch->begin() + static_cast<long>(packed));
}

void IndexedPixels(Writer* w, const Dib& dib) {
  const size_t rowBytes = (static_cast<size_t>(dib.width) + 1) & ~size_t{1};
  PixMap(w, dib, rowBytes, false);
  ColourTable(w, dib);
  w->Rect(dib), w->Rect(dib), w->U16(0);  // source, destination, srcCopy
  std::vector<uint8_t> row(rowBytes, 0), scratch;
  for (int32_t y = 0; y < dib.height; ++y) {
    std::memcpy(row.data(), DibRow(dib, y), static_cast<size_t>(dib.width));
    PackedRow(w, row.data(), rowBytes, rowBytes, &scratch);
  }
}

void DirectPixels(Writer* w, const Dib& dib) {
  const size_t width = static_cast<size_t>(dib.width), rowBytes = 4 * width;
  w->U32(0x000000FF);  // baseAddr
  PixMap(w, dib, rowBytes, true);
  w->Rect(dib), w->Rect(dib), w->U16(0);
  std::vector<uint8_t> planes(3 * width), scratch;
  for (int32_t y = 0; y < dib.height; ++y) {
    const uint8_t* src = DibRow(dib, y);
    for (size_t x = 0; x < width; ++x) {
      planes[x] = src[3 * x + 2];
      planes[width + x] = src[3 * x + 1];
      planes[2 * width + x] = src[3 * x];
    }
    PackedRow(w, planes.data(), 3 * width, rowBytes, &scratch);
  }
}

}  // namespace

bool EncodePict(const Dib& dib, GrowBuffer* out) {
  if (dib.bitCount != 8 && dib.bitCount != 24) return false;
  if (dib.width > 32767 || dib.height > 32767) return false;  // QuickDraw coordinates are 16-bit
  Writer w;
  w.bytes.assign(512, 0);
  w.U16(0);  // picture size, set below
  w.Rect(dib);
  w.U16(kVersionOp), w.U16(kVersion2);
  w.U16(kHeaderOp);
  w.U16(0xFFFE), w.U16(0);                   // extended version 2 header
  w.U32(FixedDpi(dib)), w.U32(FixedDpi(dib));
  w.Rect(dib);
  w.U32(0);
  w.U16(dib.bitCount == 8 ? kPackBitsRect : kDirectBitsRect);
  (dib.bitCount == 8 ? IndexedPixels : DirectPixels)(&w, dib);
  w.Pad();
  w.U16(kEndOfPicture);
  PutBe16(w.bytes.data() + 512, static_cast<uint32_t>((w.bytes.size() - 512) & 0xFFFF));
  return AppendGrowBuffer(out, w.bytes.data(), w.bytes.size());
}
