// ICC profiles for the colour tests, made with lcms2 in the test: RGB display and
// scanner profiles of given primaries and gamma, and a small CMYK press profile with
// CMYK-to-Lab and Lab-to-CMYK grids.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace icc_test {

// Class 'mntr' (or 'scnr' with `scanner`), RGB, gamma curves.
std::vector<uint8_t> RgbProfile(double gamma, bool scanner = false, double redX = 0.64, const char* name = "Test RGB");
// Class 'prtr', CMYK, Lab connection space.
std::vector<uint8_t> CmykProfile(const char* name = "Test press");
// Class 'abst' Lab identity.
std::vector<uint8_t> AbstractLabProfile();
// Sets the device class signature of a profile's bytes (header byte 12).
void SetDeviceClass(std::vector<uint8_t>& profile, const char* code);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// One conversion of `pixels` pixels through lcms2 with the same profiles and formats:
// the reference the chain must match. Formats are lcms2 formats; intents lcms2 intents.
std::vector<uint8_t> EngineConvert(const std::vector<std::vector<uint8_t>>& profiles, uint32_t inFormat,
                                   uint32_t outFormat, uint32_t intent, const std::vector<uint8_t>& pixels,
                                   int inChannels, int outChannels);

}  // namespace icc_test
