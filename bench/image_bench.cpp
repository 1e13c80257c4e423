// Speed of the image primitives on a 3000 x 2000 RGB photo-like image, one thread:
// resampling to 50 % (cubic), sharpening (100, 10, 10), one Blur3x3 pass, one
// thresholded sharpening pass, the sampled histograms, and a plane memcpy as the
// reference. Run by hand: image_bench [repeats]. For figures that mean something, use
// an optimised build without the sanitizers (-DPLATEWELL_SANITIZE=OFF).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "bench/best_time.h"
#include "image/image_operations.h"
#include "image/image_primitives.h"
#include "image/image_record.h"

namespace {

constexpr int32_t kWidth = 3000, kHeight = 2000;

// Smooth gradients with noise, so the filters see something like a photo.
void Fill(ImageRecord* image) {
  const size_t stride = static_cast<size_t>(PlaneRowBytes(kWidth, 3));
  uint32_t seed = 12345;
  for (int32_t y = 0; y < kHeight; ++y) {
    uint8_t* row = image->imageBits + y * stride;
    for (int32_t x = 0; x < kWidth * 3; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = static_cast<uint8_t>((x / 12 + y / 8 + (seed >> 28)) & 0xFF);
    }
  }
}

void Report(const char* name, double seconds, double pixels) {
  std::printf("%-34s %8.4f s  %9.1f Mpixel/s\n", name, seconds, pixels / seconds / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
  ImageRecord image{};
  if (!CreateImage(&image, kWidth, kHeight, 3)) return 1;
  Fill(&image);
  const double area = static_cast<double>(kWidth) * kHeight;
  const size_t stride = static_cast<size_t>(PlaneRowBytes(kWidth, 3));
  const size_t bytes = stride * kHeight;
  std::vector<uint8_t> copy(bytes), blurred(bytes);

  Report("plane memcpy (reference)", BestSeconds(repeats, [&] { std::memcpy(copy.data(), image.imageBits, bytes); }), area);
  Report("ResampleImage 50 % (cubic)", BestSeconds(repeats, [&] {
           ImageRecord half{};
           ResampleImage(&image, &half, kWidth / 2, kHeight / 2, 0);
           FreeImage(&half);
         }), area);
  Report("Blur3x3, one pass", BestSeconds(repeats, [&] {
           std::memcpy(copy.data(), image.imageBits, bytes);
           Blur3x3(copy.data(), kWidth, kHeight, 3);
         }), area);
  std::memcpy(blurred.data(), image.imageBits, bytes);
  Blur3x3(blurred.data(), kWidth, kHeight, 3);
  Report("SharpenWithThreshold, one pass", BestSeconds(repeats, [&] {
           std::memcpy(copy.data(), image.imageBits, bytes);
           SharpenWithThreshold(copy.data() + stride, blurred.data() + stride, 100, 10, kWidth, kHeight - 2, 3, 0);
         }), area);
  Report("ComputeHistograms", BestSeconds(repeats, [&] {
           uint32_t counts[4][256];
           uint32_t samples = 0;
           ComputeHistograms(&image, counts, &samples);
         }), area);
  Report("SharpenImage (100, 10, 10)", BestSeconds(repeats, [&] {
           ImageRecord work{};
           CopyImage(&work, &image);
           SharpenImage(&work, 100, 10, 10);
           FreeImage(&work);
         }), area);
  FreeImage(&image);
  return 0;
}
