// Times, on one core, the full RGB-to-CMYK table set of the newsprint default profile at
// gamma 1.8 (three three-dimensional tables and the black table), then the nearest-node
// lookup over those tables for a 3000 x 2000 RGB image beside the colour-management
// library's RGB-to-CMYK transform (default 8-bit interpolation) on the same buffer.
// Run by hand: colour_table_bench.
#define CMS_NO_REGISTER_KEYWORD 1
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/memory.h"
#include "bench/photo_like_image.h"
#include "colour/colour_transform_record.h"
#include "colour/table_builders.h"

namespace {

constexpr int kWidth = 3000, kHeight = 2000;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The per-pixel lookup the RGB-to-CMYK pass makes: no decisions, no arithmetic beyond
// the index sums.
void ApplyNearestNode(const ColourTransform& t, const uint8_t* in, uint8_t* out, int64_t pixels) {
  const int32_t *T0 = t.grid.T0, *T1 = t.grid.T1, *T2 = t.grid.T2;
  const uint8_t *a = t.tables[kTableA], *b = t.tables[kTableB], *c = t.tables[kTableC], *k = t.tables[kBlackTable];
  for (int64_t i = 0; i < pixels; ++i, in += 3, out += 4) {
    const int r = in[0], g = in[1], bl = in[2];
    out[0] = a[T0[r] + T1[g] + T2[bl]];
    out[1] = b[T0[g] + T1[bl] + T2[r]];
    out[2] = c[T0[bl] + T1[g] + T2[r]];
    const int hi = r > g ? (r > bl ? r : bl) : (g > bl ? g : bl);
    const int lo = r < g ? (r < bl ? r : bl) : (g < bl ? g : bl);
    out[3] = k[hi * 256 + lo];
  }
}

// A naive separation for the library's grid: CMY complements with full grey removal.
cmsInt32Number SampleNaive(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const cmsUInt16Number k = static_cast<cmsUInt16Number>(65535 - std::max({in[0], in[1], in[2]}));
  for (int i = 0; i < 3; ++i) out[i] = static_cast<cmsUInt16Number>(65535 - in[i] - k);
  out[3] = k;
  return 1;
}

// An RGB-to-CMYK device link of a 33-point grid: the library then runs its own
// optimised 8-bit path, as it would with a press profile.
cmsHPROFILE MakeRgbToCmykLink() {
  cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
  cmsSetDeviceClass(link, cmsSigLinkClass);
  cmsSetColorSpace(link, cmsSigRgbData);
  cmsSetPCS(link, cmsSigCmykData);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 4);
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 33, 3, 4, nullptr);
  cmsStageSampleCLut16bit(grid, SampleNaive, nullptr, 0);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, grid);
  cmsWriteTag(link, cmsSigAToB0Tag, pipeline);
  cmsPipelineFree(pipeline);
  return link;
}

}  // namespace

int main() {
  auto* t = static_cast<ColourTransform*>(MemAlloc(sizeof(ColourTransform)));
  std::memset(t, 0, sizeof(*t));
  SetProfileEntryDefaults(&t->entry, kNewsprintDefaultSet);
  BuildGridIndexTables(&t->grid);
  for (int slot : {kTableA, kTableB, kTableC}) t->tables[slot] = static_cast<uint8_t*>(MemAlloc(kColourTableSize));
  t->tables[kBlackTable] = static_cast<uint8_t*>(MemAlloc(kBlackTableSmall));

  auto start = std::chrono::steady_clock::now();
  const int built = BuildRgbToCmykColourTables(t, t->tables[kTableA], t->tables[kTableB], t->tables[kTableC],
                                               t->tables[kBlackTable], 1.8, kColourTableSize, nullptr, nullptr);
  const double buildSeconds = SecondsSince(start);
  std::printf("RGB to CMYK table set (set 20, gamma 1.8): %.3f s (result %d, goal < 0.5 s)\n", buildSeconds, built);

  const std::vector<uint8_t> rgb = PhotoLikeImage(kWidth, kHeight);
  std::vector<uint8_t> cmyk(static_cast<size_t>(kWidth) * kHeight * 4);
  const int64_t pixels = static_cast<int64_t>(kWidth) * kHeight;

  start = std::chrono::steady_clock::now();
  for (int row = 0; row < kHeight; row += 8) {
    const int rows = std::min(8, kHeight - row);
    ApplyNearestNode(*t, &rgb[static_cast<size_t>(row) * kWidth * 3], &cmyk[static_cast<size_t>(row) * kWidth * 4],
                     static_cast<int64_t>(rows) * kWidth);
  }
  const double applySeconds = SecondsSince(start);
  std::printf("nearest-node RGB to CMYK: %.1f Mpixel/s (goal >= 200)\n", pixels / applySeconds / 1e6);

  cmsHPROFILE link = MakeRgbToCmykLink();
  cmsHTRANSFORM lcms = cmsCreateTransform(link, TYPE_RGB_8, nullptr, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  if (lcms) {
    start = std::chrono::steady_clock::now();
    for (int row = 0; row < kHeight; row += 8) {
      const int rows = std::min(8, kHeight - row);
      cmsDoTransform(lcms, &rgb[static_cast<size_t>(row) * kWidth * 3], &cmyk[static_cast<size_t>(row) * kWidth * 4],
                     static_cast<cmsUInt32Number>(rows * kWidth));
    }
    std::printf("colour-management library, RGB to CMYK (8-bit, interpolated): %.1f Mpixel/s\n",
                pixels / SecondsSince(start) / 1e6);
    cmsDeleteTransform(lcms);
  }
  cmsCloseProfile(link);
  for (uint8_t* table : t->tables) MemFree(table);
  MemFree(t);
  return 0;
}
