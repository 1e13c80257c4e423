// The public layout of a Photo CD image pack, as the Photo CD layer decodes it: 2,048-
// byte sectors; the signature "PCD_IPI" at sector 1; the attribute byte at 0x0E02, whose
// low two bits give the quarter turns the stored picture needs; and the three base
// images, each stored uncompressed from a fixed sector as pairs of luma rows followed by
// one row of each chroma component at half resolution in both directions:
//
//   level 1  Base/16  192 x 128  from sector 4
//   level 2  Base/4   384 x 256  from sector 23
//   level 3  Base     768 x 512  from sector 96
//
// The higher levels (4Base, 16Base) are Huffman-coded residuals over Base and are not
// decoded here. Pixels are turned into RGB with the Photo YCC matrix on the scale of the
// luma codes (so highlights up to the top code keep their detail), chroma interpolated
// linearly between its samples.
#pragma once
#include <cstdint>

constexpr int64_t kPcdSectorBytes = 2048;
constexpr int64_t kPcdSignatureAt = kPcdSectorBytes;
constexpr int64_t kPcdAttributesAt = 0x0E02;
constexpr int kPcdBaseLevels = 3;
// A pack must hold at least the three base images.
constexpr int64_t kPcdBaseImagesEnd = 96 * kPcdSectorBytes + 768 * 512 * 3 / 2;

struct PhotoCdPack {
  const uint8_t* data;
  int64_t length;
  int32_t quarterTurns;  // 0..3 from the attribute byte
};

// 1 with `pack` filled when the bytes are an image pack holding the three base images.
int ParsePhotoCdPack(const uint8_t* data, int64_t length, PhotoCdPack* pack);
// The size of a base level (1..3); false for another level.
bool PhotoCdLevelSize(int level, int32_t* width, int32_t* height);

enum PhotoCdDelivery { kPcdDeliverRgb = 0, kPcdDeliverYcc = 1 };
// Pixels left..right - 1 of row y (from the top) of a base level into `out`, 3 bytes a
// pixel: blue, green, red for RGB; luma, chroma 1, chroma 2 for YCC. The caller keeps
// the row and columns inside the level.
void DecodePhotoCdRow(const PhotoCdPack& pack, int level, int32_t y, int32_t left, int32_t right,
                      PhotoCdDelivery delivery, uint8_t* out);
