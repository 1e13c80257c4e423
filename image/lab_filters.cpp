#include "lab_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "image_primitives.h"
#include "rank_filter.h"

namespace {

constexpr int kL = 2, kA = 1, kB = 0;  // byte of each channel in a b, a, L pixel
// Unsharp-mask amounts beyond this would overflow the sharpening gain.
constexpr int32_t kSharpenAmountMax = 10000;

bool IsThreeChannelImage(const ImageRecord* image) {
  return image && image->imageHandle >= 0 && image->imageBits && image->channels == 3 && !image->kBits;
}

// An amount or radius as the filters take it: 0 for NaN, infinities and negatives, at
// most kLabBlurMax.
double Usable(double value) { return std::isfinite(value) && value > 0 ? std::min(value, kLabBlurMax) : 0; }

// One byte of every pixel in a plane of one byte per pixel (rows padded to 4), the
// values exclusive-or `offset` on the way in and back.
class WorkingPlane {
 public:
  explicit WorkingPlane(ImageRecord* image) : image_(image), stride_(static_cast<size_t>(PlaneRowBytes(image->width, 1))) {
    bytes_ = static_cast<uint8_t*>(MemAlloc(stride_ * static_cast<size_t>(image->height)));
  }
  ~WorkingPlane() { MemFree(bytes_); }
  WorkingPlane(const WorkingPlane&) = delete;
  WorkingPlane& operator=(const WorkingPlane&) = delete;

  uint8_t* bits() const { return bytes_; }
  void Take(int byte, uint8_t offset) { Copy(byte, offset, true); }
  void Give(int byte, uint8_t offset) { Copy(byte, offset, false); }

 private:
  void Copy(int byte, uint8_t offset, bool in) {
    const size_t imageStride = static_cast<size_t>(PlaneRowBytes(image_->width, 3));
    for (int32_t y = 0; y < image_->height; ++y) {
      uint8_t* pixel = image_->imageBits + imageStride * y + byte;
      uint8_t* sample = bytes_ + stride_ * y;
      for (int32_t x = 0; x < image_->width; ++x, pixel += 3) {
        if (in) {
          sample[x] = static_cast<uint8_t>(*pixel ^ offset);
        } else {
          *pixel = static_cast<uint8_t>(sample[x] ^ offset);
        }
      }
    }
  }

  ImageRecord* image_;
  size_t stride_;
  uint8_t* bytes_;
};

// n = trunc(amount x 10): n / 5 full 3 x 3 blurs, then one at (n mod 5) x 20 percent.
void BlurPlane(uint8_t* plane, int32_t width, int32_t height, double amount) {
  const int32_t n = static_cast<int32_t>(Usable(amount) * 10);
  for (int32_t pass = 0; pass < n / 5; ++pass) WeightedBlur3x3(plane, width, height, 1, 100);
  if (n % 5 > 0) WeightedBlur3x3(plane, width, height, 1, (n % 5) * 20);
}

void DustPlane(uint8_t* plane, int32_t width, int32_t height, double radius, int32_t threshold) {
  RankFilter(plane, width, height, 1, radius, threshold, 50, kRankBrightPass | kRankDarkPass, 0);
}

int32_t BlurSteps(double amount) { return static_cast<int32_t>(Usable(amount) * 10); }

void FilterLightness(ImageRecord* image, const LabFilterSet& s) {
  const int32_t sharpenRadius = static_cast<int32_t>(Usable(s.lSharpenRadius) * 10);
  const bool sharpen = s.lSharpenAmount != 0 && sharpenRadius != 0;
  const bool dust = Usable(s.lDustRadius) > 0;
  if (Usable(s.lBlurRadius) == 0 && !dust && !sharpen) return;
  WorkingPlane plane(image);
  plane.Take(kL, 0);
  BlurPlane(plane.bits(), image->width, image->height, s.lBlurRadius);
  if (dust) DustPlane(plane.bits(), image->width, image->height, s.lDustRadius, s.lDustThreshold);
  if (sharpen) {
    UnsharpMask(plane.bits(), image->width, image->height, 8,
                std::clamp(s.lSharpenAmount, -kSharpenAmountMax, kSharpenAmountMax), sharpenRadius,
                std::clamp(s.lSharpenThreshold, 0, 255));
  }
  plane.Give(kL, 0);
}

// a and b are signed bytes; the exclusive-or with 128 makes them 0..255 for filtering.
void BlurChroma(ImageRecord* image, int byte, double amount) {
  if (BlurSteps(amount) == 0) return;
  WorkingPlane plane(image);
  plane.Take(byte, 0x80);
  BlurPlane(plane.bits(), image->width, image->height, amount);
  plane.Give(byte, 0x80);
}

void DustChroma(ImageRecord* image, int byte, double radius, int32_t threshold) {
  if (Usable(radius) == 0) return;
  WorkingPlane plane(image);
  plane.Take(byte, 0x80);
  DustPlane(plane.bits(), image->width, image->height, radius, threshold);
  plane.Give(byte, 0x80);
}

// Applies `change` to bytes 0, 1 and 2 of every pixel of a 3-channel image.
template <typename Change>
void EachPixel(ImageRecord* image, Change change) {
  const size_t stride = static_cast<size_t>(PlaneRowBytes(image->width, 3));
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* p = image->imageBits + stride * y;
    for (int32_t x = 0; x < image->width; ++x, p += 3) change(p);
  }
}

int FlipChroma(ImageRecord* image) {
  if (IsThreeChannelImage(image) && image->labFlag) {
    EachPixel(image, [](uint8_t* p) {
      p[kB] = static_cast<uint8_t>(p[kB] + 128);
      p[kA] = static_cast<uint8_t>(p[kA] + 128);
    });
  }
  return 1;
}

}  // namespace

int ApplyLabFilters(ImageRecord* image, const LabFilterSet* settings) {
  if (!IsThreeChannelImage(image) || !settings) return 0;
  const LabFilterSet& s = *settings;
  FilterLightness(image, s);
  BlurChroma(image, kA, s.aBlurRadius);
  BlurChroma(image, kB, s.bBlurRadius);
  DustChroma(image, kA, s.aDustRadius, s.aDustThreshold);
  DustChroma(image, kB, s.bDustRadius, s.bDustThreshold);
  return 1;
}

int FlipLabChromaOffset(ImageRecord* image) { return FlipChroma(image); }

int RestoreLabChromaOffset(ImageRecord* image) { return FlipChroma(image); }

int SwapRedBlue(ImageRecord* image) {
  if (IsThreeChannelImage(image)) EachPixel(image, [](uint8_t* p) { std::swap(p[0], p[2]); });
  return 1;
}
