// Writes the two built-in ICC profiles of the program with lcms2:
//   gendisp.icc  a generic RGB display profile (class 'mntr', version 2.1): desc, cprt,
//                wtpt (D65), rXYZ, gXYZ, bXYZ (colorants adapted to D50) and gamma-1.8
//                TRCs; the template the generated monitor profile is patched from;
//   icclab1.icc  an abstract Lab identity profile (class 'abst', Lab to Lab).
// The creation date is fixed so that a second run writes the same bytes.
// Usage: make_icc_profiles <folder>
#define CMS_NO_REGISTER_KEYWORD 1
#include <lcms2.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void SetText(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", text);
  cmsWriteTag(profile, tag, mlu);
  cmsMLUfree(mlu);
}

bool Save(cmsHPROFILE profile, const std::string& path) {
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile, nullptr, &size)) return false;
  std::vector<unsigned char> bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return false;
  // Creation date 2000-01-01 00:00:00, big-endian 16-bit fields at byte 24.
  const unsigned char date[12] = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) bytes[24 + i] = date[i];
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

cmsHPROFILE GenericDisplay() {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.6400, 0.3300, 1.0}, {0.3000, 0.6000, 1.0}, {0.1500, 0.0600, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  // The library's own RGB profile gives the D50-adapted colorants.
  cmsHPROFILE model = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigDisplayClass);
  cmsSetColorSpace(profile, cmsSigRgbData);
  cmsSetPCS(profile, cmsSigXYZData);
  cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
  SetText(profile, cmsSigProfileDescriptionTag, "Platewell generic display");
  SetText(profile, cmsSigCopyrightTag, "No copyright, use freely");
  cmsCIEXYZ white;
  cmsxyY2XYZ(&white, &d65);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white);
  for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
    cmsWriteTag(profile, tag, cmsReadTag(model, tag));
  }
  for (cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) cmsWriteTag(profile, tag, gamma);
  cmsCloseProfile(model);
  cmsFreeToneCurve(gamma);
  return profile;
}

cmsHPROFILE LabIdentity() {
  cmsHPROFILE profile = cmsCreateLab2Profile(nullptr);
  if (profile) SetText(profile, cmsSigProfileDescriptionTag, "Platewell Lab identity");
  return profile;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icc_profiles <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  cmsHPROFILE display = GenericDisplay();
  cmsHPROFILE lab = LabIdentity();
  const bool ok = display && lab && Save(display, folder + "/gendisp.icc") && Save(lab, folder + "/icclab1.icc");
  if (display) cmsCloseProfile(display);
  if (lab) cmsCloseProfile(lab);
  return ok ? 0 : 1;
}
