/*
 * Builds ICC profiles as byte vectors with lcms2 and runs reference conversions over such bytes.
 * The builders fill a profile handle and pass it to Save, which serialises and closes it, so no
 * open handle reaches a caller. EngineConvert goes the other way: it opens the bytes again, links
 * them into one transform and runs the pixels through it. Failure shows as an empty vector or as
 * false.
 */
#include "tests/support/icc_test_profiles.h"

#define CMS_NO_REGISTER_KEYWORD 1
#include <lcms2.h>

#include <algorithm>
#include <cstdio>

namespace icc_test {

namespace {

// Takes over the handle and closes it whether or not saving works. The first lcms2 call has no
// buffer and only reports the size, and the second fills the bytes. A null profile gives an empty
// vector.
std::vector<uint8_t> Save(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  std::vector<uint8_t> bytes;
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
    bytes.resize(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

void Describe(cmsHPROFILE profile, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", text);
  // cmsWriteTag keeps its own copy, so the text object is still ours to free.
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// Lab (16-bit v4 encoding) to a plain separation: CMY from lightness and the two
// opponent axes, black from the darkness shared by all three.
cmsInt32Number LabToCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  // 32896 (0x8080) is the zero point of both opponent axes in this encoding, so a neutral grey
  // gives a = b = 0 and equal CMY.
  const double l = in[0] / 65535.0, a = (in[1] - 32896.0) / 65535.0, b = (in[2] - 32896.0) / 65535.0;
  const double c = Clamp01(1 - l - a), m = Clamp01(1 - l + a - b * 0.5), y = Clamp01(1 - l + b);
  // Half of the shared darkness moves to black. As k is at most half of each ink, the subtractions
  // below can't go negative. For l = 0.5 with neutral axes, c = m = y = 0.5, so k = 0.25 and each
  // ink keeps 0.25.
  const double k = std::min({c, m, y}) * 0.5;
  const double v[4] = {c - k, m - k, y - k, k};
  for (int i = 0; i < 4; ++i) out[i] = static_cast<cmsUInt16Number>(Clamp01(v[i]) * 65535 + 0.5);
  // lcms2 stops sampling a grid when the sampler returns zero.
  return 1;
}

cmsInt32Number CmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  // Not an exact inverse of LabToCmyk: the 0.25 of each ink made from l = 0.5 comes back as 0.75 *
  // 0.75 = 0.5625. Tests can't expect a round trip to restore lightness.
  const double l = Clamp01((1 - (c + m + y) / 3) * (1 - k));
  out[0] = static_cast<cmsUInt16Number>(l * 65535 + 0.5);
  out[1] = static_cast<cmsUInt16Number>(Clamp01(0.5 + (m - c) * 0.3) * 65535 + 0.5);
  out[2] = static_cast<cmsUInt16Number>(Clamp01(0.5 + (y - m) * 0.3) * 65535 + 0.5);
  return 1;
}

void WriteGrid(cmsHPROFILE profile, cmsTagSignature tag, int in, int out, cmsSAMPLER16 sampler) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, in, out);
  // Nine nodes per input channel: 9^4 = 6561 for CMYK input, 9^3 = 729 for Lab. The table starts
  // without values and the sampler fills it, so its channel counts must match in and out.
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 9, in, out, nullptr);
  cmsStageSampleCLut16bit(grid, sampler, nullptr, 0);
  // The lutAtoB and lutBtoA forms want curves on both sides of the grid.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, in, nullptr));
  // The pipeline owns the stages once they are inserted, so freeing it frees them too. The curve
  // stages made from null are identities and don't alter the values.
  cmsPipelineInsertStage(pipeline, cmsAT_END, grid);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, out, nullptr));
  cmsWriteTag(profile, tag, pipeline);
  cmsPipelineFree(pipeline);
}

}  // namespace

std::vector<uint8_t> RgbProfile(double gamma, bool scanner, double redX, const char* name) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{redX, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  // The profile holds its own copies of the curve, which was passed for all three channels, so one
  // free is enough.
  cmsFreeToneCurve(curve);
  if (!profile) return {};
  // cmsCreateRGBProfile makes a display profile, so just the scanner case needs another class.
  if (scanner) cmsSetDeviceClass(profile, cmsSigInputClass);
  Describe(profile, name);
  return Save(profile);
}

std::vector<uint8_t> CmykProfile(const char* name) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  // Must come before the grids are written: lcms2 picks the tag type from the profile version, and
  // below 4 it would write the older lut types instead of lutAtoB and lutBtoA.
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  Describe(profile, name);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  WriteGrid(profile, cmsSigAToB0Tag, 4, 3, CmykToLab);
  WriteGrid(profile, cmsSigBToA0Tag, 3, 4, LabToCmyk);
  return Save(profile);
}

std::vector<uint8_t> AbstractLabProfile() { return Save(cmsCreateLab4Profile(nullptr)); }

void SetDeviceClass(std::vector<uint8_t>& profile, const char* code) {
  // The signature fills bytes 12 to 15, so a profile shorter than 16 bytes is left as it is. The
  // code must have at least four characters.
  for (int i = 0; i < 4 && profile.size() >= 16; ++i) profile[12 + i] = static_cast<uint8_t>(code[i]);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Empty input fails before the file is opened, so an existing file isn't truncated.
  FILE* file = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed after a short write too. Its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  // A file that can't be opened and an empty file both give an empty vector.
  if (!file) return bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  return bytes;
}

std::vector<uint8_t> EngineConvert(const std::vector<std::vector<uint8_t>>& profiles, uint32_t inFormat,
                                   uint32_t outFormat, uint32_t intent, const std::vector<uint8_t>& pixels,
                                   int inChannels, int outChannels) {
  std::vector<cmsHPROFILE> handles;
  for (const auto& p : profiles) {
    handles.push_back(cmsOpenProfileFromMem(p.data(), static_cast<cmsUInt32Number>(p.size())));
  }
  // Counts one byte per channel, so both formats must be 8-bit. A trailing partial pixel is
  // dropped: 10 bytes of 3 channels make 3 pixels.
  const size_t n = pixels.size() / inChannels;
  std::vector<uint8_t> out(n * outChannels, 0);
  cmsHTRANSFORM transform = cmsCreateMultiprofileTransform(handles.data(), static_cast<cmsUInt32Number>(handles.size()),
                                                           inFormat, outFormat, intent, 0);
  if (transform) {
    cmsDoTransform(transform, pixels.data(), out.data(), static_cast<cmsUInt32Number>(n));
    cmsDeleteTransform(transform);
  } else {
    // An empty result tells the caller that no transform could be made, rather than handing back
    // zeroed pixels.
    out.clear();
  }
  for (cmsHPROFILE h : handles) cmsCloseProfile(h);
  return out;
}

}  // namespace icc_test
