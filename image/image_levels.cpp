// Automatic levels and the histogram limits of auto routing, from the sampled
// histograms.
#include "image_operations.h"
#include "image_primitives.h"

namespace {

// The tables are applied to locked pixels of one or three channels; other images are left alone.
bool Usable(const ImageRecord* image) {
  return image->imageHandle >= 0 && image->imageBits && (image->channels == 1 || image->channels == 3);
}

void IdentityTable(uint8_t table[256]) {
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v);
}

// Stretches black..white over 0..255. With points 50 and 200, the value 125 gives 75 / 150 * 255 +
// 0.5 = 128. Points that meet or cross give the identity table, which also keeps the division from
// a zero divisor.
void TableFromPoints(int black, int white, uint8_t table[256]) {
  if (white <= black) {
    IdentityTable(table);
    return;
  }
  for (int v = 0; v < 256; ++v) {
    if (v <= black) {
      table[v] = 0;
    } else if (v >= white) {
      table[v] = 255;
    } else {
      const int mapped = static_cast<int>(static_cast<double>(v - black) / (white - black) * 255 + 0.5);
      table[v] = static_cast<uint8_t>(mapped > 255 ? 255 : mapped);
    }
  }
}

// The number of samples that must be counted before the clipped rest begins: 1000 samples with a
// clip of 1 percent give 990. A clip of 100 or more gives 0.
uint64_t Target(uint32_t samples, double clip) {
  const double t = samples * (1 - clip / 100);
  return t > 0 ? static_cast<uint64_t>(t) : 0;
}

}  // namespace

// White is found by counting up from 0 and black by counting down from 255; each is then moved one
// value outwards, within 0..255. With no clipping and values from 20 to 200 the points are 19 and
// 201. Without samples both targets are 0 and are met at once, giving black 254 and white 1, which
// TableFromPoints turns into the identity.
void FindLevelPoints(const uint32_t histogram[256], uint32_t samples, double blackClip, double whiteClip,
                     int* black, int* white) {
  const uint64_t toWhite = Target(samples, whiteClip), toBlack = Target(samples, blackClip);
  uint64_t sum = 0;
  int first = 255;
  for (int v = 0; v < 256; ++v) {
    sum += histogram[v];
    if (sum >= toWhite) {
      first = v;
      break;
    }
  }
  *white = first + 1 > 255 ? 255 : first + 1;
  sum = 0;
  int last = 0;
  for (int v = 255; v >= 0; --v) {
    sum += histogram[v];
    if (sum >= toBlack) {
      last = v;
      break;
    }
  }
  *black = last - 1 < 0 ? 0 : last - 1;
}

void BuildLevelsTable(const uint32_t histogram[256], uint32_t samples, double blackClip, double whiteClip,
                      uint8_t table[256]) {
  int black, white;
  FindLevelPoints(histogram, samples, blackClip, whiteClip, &black, &white);
  TableFromPoints(black, white, table);
}

// Each channel is stretched by its own points, which can shift the colour balance; the common form
// uses one table for all. Lab images stay on this path even when the common form is asked for,
// since a single table would also change their colour channels.
int AutoLevels(ImageRecord* image, double blackClip, double whiteClip, int common) {
  if (!Usable(image)) return 0;
  if (common && !image->labFlag) return AutoLevelsCommon(image, blackClip, whiteClip);
  uint32_t counts[4][256];
  uint32_t samples = 0;
  ComputeHistograms(image, counts, &samples);
  uint8_t tables[3][256];
  for (int c = 0; c < image->channels; ++c) BuildLevelsTable(counts[c], samples, blackClip, whiteClip, tables[c]);
  if (image->labFlag) IdentityTable(tables[1]), IdentityTable(tables[2]);  // L only
  ApplyChannelLuts(image->imageBits, image->width, image->height, image->channels, tables[0], tables[1], tables[2]);
  return 1;
}

int AutoLevelsCommon(ImageRecord* image, double blackClip, double whiteClip) {
  if (!Usable(image)) return 0;
  uint32_t counts[4][256];
  uint32_t samples = 0;
  ComputeHistograms(image, counts, &samples);
  // The starting values are the far ends, so the first channel replaces them. The lowest black and
  // the highest white win: blacks of 10, 25 and 30 give 10, so a channel is not clipped beyond its
  // own points.
  int black = 255, white = 0;
  for (int c = 0; c < image->channels; ++c) {
    int b, w;
    FindLevelPoints(counts[c], samples, blackClip, whiteClip, &b, &w);
    if (b < black) black = b;
    if (w > white) white = w;
  }
  uint8_t table[256];
  TableFromPoints(black, white, table);
  ApplyLut(image->imageBits, image->width, image->height, image->channels, table);
  return 1;
}

// Limits are percentages and levels are exclusive bounds. Tests 1 and 3 report too many samples
// beyond a level, tests 2 and 4 too few; the first one that fails gives the result. Without
// samples both sides are 0 and the result is 0.
int EvaluateHistogramLimits(const uint64_t histogram[256], uint64_t samples, int32_t limit1, int32_t level1,
                            int32_t limit2, int32_t level2, int32_t limit3, int32_t level3, int32_t limit4,
                            int32_t level4, uint32_t percentages[4]) {
  const int64_t n = static_cast<int64_t>(samples);
  int64_t s[4] = {0, 0, 0, 0};
  for (int v = 0; v < 256; ++v) {
    const int64_t c = static_cast<int64_t>(histogram[v]);
    if (v < level1) s[0] += c;
    if (v > level2) s[1] += c;
    if (v > level3) s[2] += c;
    if (v < level4) s[3] += c;
  }
  // Percentages are cut to whole numbers for the caller, while the tests below compare counts.
  // With 1000 samples, a first limit of 5 and 59 samples below the level, the percentage reads 5,
  // yet 50 < 59 returns 1.
  for (int i = 0; i < 4; ++i) percentages[i] = n > 0 ? static_cast<uint32_t>(s[i] * 100 / n) : 0;
  if (static_cast<int64_t>(limit1) * n / 100 < s[0]) return 1;
  if (s[1] < static_cast<int64_t>(limit2) * n / 100) return 2;
  if (static_cast<int64_t>(limit3) * n / 100 < s[2]) return 3;
  if (s[3] < static_cast<int64_t>(limit4) * n / 100) return 4;
  return 0;
}

int CheckHistogramLimits(ImageRecord* image, int32_t limit1, int32_t level1, int32_t limit2, int32_t level2,
                         int32_t limit3, int32_t level3, int32_t limit4, int32_t level4, int32_t,
                         uint32_t percentages[4]) {
  // Cleared first, so the caller can read them even when the image is unusable. The result is 0 in
  // that case too, the same as for an image within its limits.
  for (int i = 0; i < 4; ++i) percentages[i] = 0;
  if (!Usable(image)) return 0;
  uint32_t counts[4][256];
  uint32_t samples = 0;
  ComputeHistograms(image, counts, &samples);
  // RGB: the three histograms as one, three samples a pixel.
  uint64_t h[256];
  for (int v = 0; v < 256; ++v) {
    h[v] = counts[0][v];
    if (image->channels == 3) h[v] += static_cast<uint64_t>(counts[1][v]) + counts[2][v];
  }
  // The total is tripled along with the counts, or the percentages of an RGB image could reach
  // 300. Counts and total are 64 bits wide because three 32-bit sums may not fit in 32.
  const uint64_t n = static_cast<uint64_t>(samples) * (image->channels == 3 ? 3 : 1);
  return EvaluateHistogramLimits(h, n, limit1, level1, limit2, level2, limit3, level3, limit4, level4, percentages);
}
