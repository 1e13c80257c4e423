// What the fixture tool writes into a program folder for a first run: a configuration
// with one active channel on a drive letter mapped to the folder, and a small RGB
// TIFF to drop into the channel's input folder. Built from the documented offsets of
// the configuration fixture; no product code.
#pragma once
#include <cstdint>
#include <string>

namespace fixture {

// The configuration: common root folder "<drive>:\", one active channel "Demo"
// watching "<drive>:\In" and writing TIFF (format 0) to "<drive>:\Out" with the
// profile "NoProfile"; B/W and RGB inputs handled through the profile (1), B/W to
// B/W and RGB to CMYK. The home folder is left empty: the program sets it at start.
std::string DemoConfigurationBytes(char drive);

// A baseline little-endian TIFF: width x height, 8-bit RGB, uncompressed, one strip,
// 72 dpi, filled with a colour gradient.
std::string SmallRgbTiff(uint32_t width, uint32_t height);

}  // namespace fixture
