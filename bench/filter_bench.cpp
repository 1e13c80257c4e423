// Speed of the dust filter and the web-palette mappings on a 3000 x 2000 RGB photo-like
// image, one thread: RankFilter at radius 1, 4 and 14 (threshold 0, percent 50, both
// passes, 3 channels: a 3 x 3, 9 x 9 and 29 x 29 median), and DitherToCube and
// MapToCubePalette beside a memcpy of the source plane. With a folder argument the
// image is also written there as in.ppm for the comparison with peer tools
// (bench/rank_filter_vs_convert.sh). Run by hand:
//   filter_bench [folder] [repeats]
// in an optimised build without the sanitizers (-DPLATEWELL_SANITIZE=OFF).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/best_time.h"
#include "bench/photo_like_image.h"
#include "image/cube_palette.h"
#include "image/image_record.h"
#include "image/rank_filter.h"

namespace {

constexpr int32_t kWidth = 3000, kHeight = 2000;

// The photo as a bottom-up blue, green, red plane with rows padded to 4 bytes.
std::vector<uint8_t> Plane(const std::vector<uint8_t>& rgb) {
  const size_t stride = static_cast<size_t>(PlaneRowBytes(kWidth, 3));
  std::vector<uint8_t> plane(stride * kHeight, 0);
  for (int32_t y = 0; y < kHeight; ++y) {
    const uint8_t* s = &rgb[static_cast<size_t>(y) * kWidth * 3];
    uint8_t* d = &plane[stride * (kHeight - 1 - y)];
    for (int32_t x = 0; x < kWidth; ++x) d[3 * x] = s[3 * x + 2], d[3 * x + 1] = s[3 * x + 1], d[3 * x + 2] = s[3 * x];
  }
  return plane;
}

bool WritePpm(const std::string& path, const std::vector<uint8_t>& rgb) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
  std::fwrite(rgb.data(), 1, rgb.size(), out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "";
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::vector<uint8_t> rgb = PhotoLikeImage(kWidth, kHeight);
  if (!folder.empty() && !WritePpm(folder + "/in.ppm", rgb)) {
    std::fprintf(stderr, "cannot write %s/in.ppm\n", folder.c_str());
    return 1;
  }
  const std::vector<uint8_t> source = Plane(rgb);
  std::vector<uint8_t> work(source.size());
  std::vector<uint8_t> indices(static_cast<size_t>(PlaneRowBytes(kWidth, 1)) * kHeight);
  const double pixels = static_cast<double>(kWidth) * kHeight;

  // Lines of "name seconds Mpixel/s"; the comparison script reads rank_radius1.
  auto report = [pixels](const char* name, double seconds) {
    std::printf("%-22s %8.4f s %9.1f Mpixel/s\n", name, seconds, pixels / seconds / 1e6);
  };
  for (int radius : {1, 4, 14}) {
    const double s = BestSeconds(radius == 14 ? 1 : repeats, [&] {
      std::memcpy(work.data(), source.data(), source.size());
      RankFilter(work.data(), kWidth, kHeight, 3, radius, 0, 50, kRankBrightPass | kRankDarkPass, 0);
    });
    const double copy = BestSeconds(repeats, [&] { std::memcpy(work.data(), source.data(), source.size()); });
    const std::string name = "rank_radius" + std::to_string(radius);
    report(name.c_str(), s - copy);
  }
  report("memcpy_source", BestSeconds(repeats * 3, [&] { std::memcpy(work.data(), source.data(), source.size()); }));
  report("dither_to_cube", BestSeconds(repeats * 3, [&] { DitherToCube(source.data(), indices.data(), kWidth, kHeight, 3); }));
  report("map_to_cube_palette",
         BestSeconds(repeats * 3, [&] { MapToCubePalette(source.data(), indices.data(), kWidth, kHeight, 3); }));
  return 0;
}
