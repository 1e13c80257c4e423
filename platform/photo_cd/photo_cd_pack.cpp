#include "photo_cd_pack.h"

#include <cmath>
#include <cstring>

namespace {

struct LevelLayout {
  int32_t width, height;
  int64_t sector;
};
constexpr LevelLayout kLevels[kPcdBaseLevels] = {{192, 128, 4}, {384, 256, 23}, {768, 512, 96}};

// The Photo YCC encoding: luma codes are 255 / 1.402 per unit, chroma 1 is
// 111.40 (B' - Y') + 156 and chroma 2 is 135.64 (R' - Y') + 137.
constexpr double kLumaCodes = 255.0 / 1.402;
constexpr double kChroma1Scale = 111.40, kChroma1Zero = 156;
constexpr double kChroma2Scale = 135.64, kChroma2Zero = 137;
constexpr double kRedWeight = 0.299, kGreenWeight = 0.587, kBlueWeight = 0.114;

// Colour differences in luma codes per chroma quarter step (chroma is summed over four
// samples by the interpolation), built once at compile time.
struct ChromaTables {
  double blue[4 * 255 + 1];   // B - Y from chroma 1
  double red[4 * 255 + 1];    // R - Y from chroma 2
  double green1[4 * 255 + 1]; // G - Y, part from chroma 1
  double green2[4 * 255 + 1]; // G - Y, part from chroma 2
};

constexpr ChromaTables MakeChromaTables() {
  ChromaTables t{};
  for (int q = 0; q <= 4 * 255; ++q) {
    const double c = q / 4.0;
    t.blue[q] = (c - kChroma1Zero) * kLumaCodes / kChroma1Scale;
    t.red[q] = (c - kChroma2Zero) * kLumaCodes / kChroma2Scale;
    t.green1[q] = -kBlueWeight / kGreenWeight * t.blue[q];
    t.green2[q] = -kRedWeight / kGreenWeight * t.red[q];
  }
  return t;
}
constexpr ChromaTables kChroma = MakeChromaTables();

uint8_t Clamp(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v + 0.5);
}

// The rows of one level: luma of row y, and the two chroma rows of chroma line k.
struct LevelRows {
  const uint8_t* base;
  int32_t width, height;
  const uint8_t* Luma(int32_t y) const { return base + (y / 2) * int64_t{width} * 3 + (y % 2) * int64_t{width}; }
  const uint8_t* Chroma1(int32_t k) const { return base + k * int64_t{width} * 3 + 2 * int64_t{width}; }
  const uint8_t* Chroma2(int32_t k) const { return Chroma1(k) + width / 2; }
};

// Chroma at pixel x of a chroma line in half steps: the sample, or the mean of it and
// the next one between samples (the last one repeated at the right edge).
int HalfSteps(const uint8_t* line, int32_t x, int32_t samples) {
  const int32_t i = x / 2;
  if (x % 2 == 0) return 2 * line[i];
  return line[i] + line[i + 1 < samples ? i + 1 : i];
}

}  // namespace

int ParsePhotoCdPack(const uint8_t* data, int64_t length, PhotoCdPack* pack) {
  if (!data || !pack || length < kPcdBaseImagesEnd) return 0;
  if (std::memcmp(data + kPcdSignatureAt, "PCD_IPI", 7) != 0) return 0;
  *pack = PhotoCdPack{data, length, data[kPcdAttributesAt] & 3};
  return 1;
}

bool PhotoCdLevelSize(int level, int32_t* width, int32_t* height) {
  if (level < 1 || level > kPcdBaseLevels) return false;
  if (width) *width = kLevels[level - 1].width;
  if (height) *height = kLevels[level - 1].height;
  return true;
}

void DecodePhotoCdRow(const PhotoCdPack& pack, int level, int32_t y, int32_t left, int32_t right,
                      PhotoCdDelivery delivery, uint8_t* out) {
  const LevelLayout& l = kLevels[level - 1];
  const LevelRows rows{pack.data + l.sector * kPcdSectorBytes, l.width, l.height};
  const int32_t samples = l.width / 2, lines = l.height / 2;
  const int32_t k = y / 2, next = y % 2 && k + 1 < lines ? k + 1 : k;
  const uint8_t* luma = rows.Luma(y);
  const uint8_t *c1a = rows.Chroma1(k), *c1b = rows.Chroma1(next);
  const uint8_t *c2a = rows.Chroma2(k), *c2b = rows.Chroma2(next);
  for (int32_t x = left; x < right; ++x, out += 3) {
    const int q1 = HalfSteps(c1a, x, samples) + HalfSteps(c1b, x, samples);
    const int q2 = HalfSteps(c2a, x, samples) + HalfSteps(c2b, x, samples);
    const double yy = luma[x];
    if (delivery == kPcdDeliverYcc) {
      out[0] = luma[x];
      out[1] = static_cast<uint8_t>((q1 + 2) / 4);
      out[2] = static_cast<uint8_t>((q2 + 2) / 4);
      continue;
    }
    out[0] = Clamp(yy + kChroma.blue[q1]);
    out[1] = Clamp(yy + kChroma.green1[q1] + kChroma.green2[q2]);
    out[2] = Clamp(yy + kChroma.red[q2]);
  }
}
