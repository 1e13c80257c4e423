// Times, on one core, the colour transform's row loops on a 3000 x 2000 RGB image in
// strips of 8 rows: the table path RGB to CMYK (nearest-node lookup over the newsprint
// default tables), and the chain path (ICC mode 1, RGB to CMYK with the inversion to
// 255 = no ink) beside the colour-management library's own transform on the same buffer,
// profiles and formats. With a folder argument it also writes the two profiles there, for
// the comparison with other tools (colour_chain_vs_vips.sh).
// Run by hand: colour_transform_bench [folder]
#define CMS_NO_REGISTER_KEYWORD 1
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/photo_like_image.h"
#include "colour/colour_transform.h"
#include "colour/table_memory_cache.h"
#include "tests/colour/icc_profile_files.h"
#include "tests/support/icc_test_profiles.h"
#include "tests/support/memory_byte_store.h"
#include "tests/support/stream_byte_store.h"

namespace {

constexpr int kWidth = 3000, kHeight = 2000;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds for the whole image through the transform, strip by strip (the source strip is
// copied first, as the job reads rows into its own buffer).
double TimeTransform(ColourTransformSettings& s, const std::vector<uint8_t>& rgb, std::vector<uint8_t>& cmyk) {
  std::vector<uint8_t> strip(static_cast<size_t>(kWidth) * 8 * 3);
  const auto start = std::chrono::steady_clock::now();
  for (int row = 0; row < kHeight; row += 8) {
    const int rows = std::min(8, kHeight - row);
    std::memcpy(strip.data(), &rgb[static_cast<size_t>(row) * kWidth * 3], static_cast<size_t>(rows) * kWidth * 3);
    ApplyColourTransform(&s, strip.data(), &cmyk[static_cast<size_t>(row) * kWidth * 4], static_cast<int64_t>(rows) * kWidth);
  }
  return SecondsSince(start);
}

double TimeEngine(cmsHTRANSFORM transform, const std::vector<uint8_t>& rgb, std::vector<uint8_t>& cmyk) {
  std::vector<uint8_t> strip(static_cast<size_t>(kWidth) * 8 * 3);
  const auto start = std::chrono::steady_clock::now();
  for (int row = 0; row < kHeight; row += 8) {
    const int rows = std::min(8, kHeight - row);
    std::memcpy(strip.data(), &rgb[static_cast<size_t>(row) * kWidth * 3], static_cast<size_t>(rows) * kWidth * 3);
    cmsDoTransform(transform, strip.data(), &cmyk[static_cast<size_t>(row) * kWidth * 4],
                   static_cast<cmsUInt32Number>(rows * kWidth));
  }
  return SecondsSince(start);
}

void TablePath(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& cmyk) {
  MemoryByteStore store;
  ScopedColourStore scoped(&store);
  ProfileEntry entry;
  SetProfileEntryDefaults(&entry, kNewsprintDefaultSet);
  const auto* e = reinterpret_cast<const uint8_t*>(&entry);
  store.Put("C:\\PW\\News.prf", colour_test::PrfBytes("News", std::vector<uint8_t>(e, e + sizeof entry)));
  ColourTransformSettings s{};
  std::strcpy(s.tableBasePath, "C:\\PW\\ColorTables\\News");
  std::strcpy(s.profilePath, "C:\\PW\\News.prf");
  s.gamma = 1.8;
  s.inputMode = kColourModeRgb;
  s.outputMode = kColourModeCmyk;
  s.useProfile = 1;
  if (OpenColourTransformBasic(&s, nullptr, nullptr) != 0) {
    std::printf("table path: open failed\n");
    return;
  }
  const double seconds = TimeTransform(s, rgb, cmyk);
  std::printf("table path RGB to CMYK (nearest node): %.1f Mpixel/s (goal >= 200)\n",
              static_cast<double>(kWidth) * kHeight / seconds / 1e6);
  FreeColourTransform(&s);
  FreeTableMemoryCache();
}

void ChainPath(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& cmyk, const std::string& folder) {
  const std::vector<uint8_t> source = icc_test::RgbProfile(2.2, false, 0.64, "Bench RGB");
  const std::vector<uint8_t> press = icc_test::CmykProfile("Bench press");
  const std::string sourcePath = folder + "bench_rgb.icc", pressPath = folder + "bench_press.icc";
  icc_test::WriteFile(sourcePath, source);
  icc_test::WriteFile(pressPath, press);
  StreamByteStore store;
  ScopedColourStore scoped(&store);
  const std::vector<uint8_t> prf = colour_test::IccPrf(1, 1, {{1, 0, pressPath, 0}, {1, 1, sourcePath, 0}});
  const std::string prfPath = folder + "bench_icc.prf";
  icc_test::WriteFile(prfPath, prf);
  ColourTransformSettings s{};
  std::snprintf(s.profilePath, sizeof s.profilePath, "%s", prfPath.c_str());
  s.inputMode = kColourModeRgb;
  s.outputMode = kColourModeCmyk;
  s.useProfile = 1;
  if (OpenColourTransformBasic(&s, nullptr, nullptr) != 0) {
    std::printf("chain path: open failed: %s\n", s.transform ? s.transform->chainMessage : "");
    FreeColourTransform(&s);
    return;
  }
  cmsHPROFILE a = cmsOpenProfileFromMem(source.data(), static_cast<cmsUInt32Number>(source.size()));
  cmsHPROFILE b = cmsOpenProfileFromMem(press.data(), static_cast<cmsUInt32Number>(press.size()));
  cmsHTRANSFORM engine = cmsCreateTransform(a, TYPE_RGB_8, b, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  double ours = 1e9, theirs = 1e9;
  for (int round = 0; round < 3; ++round) {
    ours = std::min(ours, TimeTransform(s, rgb, cmyk));
    theirs = std::min(theirs, TimeEngine(engine, rgb, cmyk));
  }
  const double mpix = static_cast<double>(kWidth) * kHeight / 1e6;
  std::printf("chain path RGB to CMYK with inversion: %.3f s (%.1f Mpixel/s)\n", ours, mpix / ours);
  std::printf("library transform, same buffer, profiles, formats: %.3f s (%.1f Mpixel/s); ratio %.2f (goal <= 1.25)\n",
              theirs, mpix / theirs, ours / theirs);
  cmsDeleteTransform(engine);
  cmsCloseProfile(a);
  cmsCloseProfile(b);
  FreeColourTransform(&s);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? std::string(argv[1]) : ".";
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  const std::vector<uint8_t> rgb = PhotoLikeImage(kWidth, kHeight);
  std::vector<uint8_t> cmyk(static_cast<size_t>(kWidth) * kHeight * 4);
  TablePath(rgb, cmyk);
  ChainPath(rgb, cmyk, folder);
  return 0;
}
