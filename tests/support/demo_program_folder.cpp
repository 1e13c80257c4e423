/*
 * Produces two ready-made files as byte strings: a configuration with a single channel, and a
 * small TIFF image. The configuration is described through the fixture structs and serialized by
 * Build. The TIFF is appended front to back with Put16 and Put32, so the offsets calculated at the
 * start hold only while the parts are written in exactly that order.
 */
#include "tests/support/demo_program_folder.h"

#include <vector>

#include "tests/support/configuration_fixture.h"

namespace fixture {

namespace {

constexpr int32_t kTiffFormat = 0;
constexpr int32_t kBwColour = 0, kCmykColour = 3;
constexpr int32_t kThroughProfile = 1;

void Put16(std::string& bytes, uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct TiffEntry {
  uint16_t tag;
  uint16_t type;  // 3 SHORT, 4 LONG, 5 RATIONAL
  uint32_t count;
  uint32_t value;  // the value itself, or the offset of the values
};

}  // namespace

std::string DemoConfigurationBytes(char drive) {
  const std::string root = std::string(1, drive) + ":\\";
  ConfigurationFixture f;
  f.block.root = root;
  // Routing stays off by default, so the record has no rule data behind it and the file is 97944
  // bytes long.
  ChannelFixture c;
  c.name = "Demo";
  c.input = root + "In";
  c.output = root + "Out";
  c.profile = "NoProfile";
  c.outputFormat = kTiffFormat;
  c.targets[0] = kBwColour;
  c.targets[1] = kCmykColour;
  c.targets[2] = kCmykColour;
  c.handling[0] = kThroughProfile;
  c.handling[1] = kThroughProfile;
  c.handling[2] = kThroughProfile;
  // Failed inputs go to "In\Error", unreadable ones to "In\Unknown".
  c.texts.push_back({kErrorFolderAt, 350, "Error"});
  c.texts.push_back({kUnknownFolderAt, 350, "Unknown"});
  // The usual extensions of TIFF and JPEG outputs.
  c.texts.push_back({kNamingTableAt, 10, "tif"});
  // Entries are 10 bytes wide, so 70 bytes on is entry 7, counting from 0; the TIFF extension
  // above is entry 0, matching kTiffFormat.
  c.texts.push_back({kNamingTableAt + 70, 10, "jpg"});
  f.channels.push_back(c);
  return f.Build();
}

std::string SmallRgbTiff(uint32_t width, uint32_t height) {
  // The product must fit 32 bits, as must the offsets behind it.
  const uint32_t pixelBytes = width * height * 3;
  const uint16_t entryCount = 12;
  const uint32_t ifdAt = 8;
  // A 2-byte entry count, 12 entries of 12 bytes and a 4-byte link make 150 bytes. That puts the
  // bit depths at 158, the resolutions at 164 and 172, and the pixels at 180.
  const uint32_t ifdBytes = 2 + entryCount * 12 + 4;
  const uint32_t bitsAt = ifdAt + ifdBytes;  // three SHORTs
  const uint32_t xResolutionAt = bitsAt + 6;
  const uint32_t yResolutionAt = xResolutionAt + 8;
  const uint32_t pixelsAt = yResolutionAt + 8;
  // TIFF wants the entries in ascending tag order. Adding one means raising entryCount too, which
  // moves all later offsets.
  const TiffEntry entries[entryCount] = {
      {256, 4, 1, width},          {257, 4, 1, height},        {258, 3, 3, bitsAt},
      {259, 3, 1, 1},              {262, 3, 1, 2},             {273, 4, 1, pixelsAt},
      {277, 3, 1, 3},              {278, 4, 1, height},        {279, 4, 1, pixelBytes},
      {282, 5, 1, xResolutionAt},  {283, 5, 1, yResolutionAt}, {296, 3, 1, 2},
  };
  std::string bytes = "II";
  Put16(bytes, 42);
  Put32(bytes, ifdAt);
  Put16(bytes, entryCount);
  for (const TiffEntry& e : entries) {
    Put16(bytes, e.tag);
    Put16(bytes, e.type);
    Put32(bytes, e.count);
    // A single SHORT sits in the first two bytes of the 4-byte value slot and the rest is padding.
    // The three bit depths need 6 bytes, so that entry holds an offset instead.
    if (e.type == 3 && e.count == 1) {
      Put16(bytes, static_cast<uint16_t>(e.value));
      Put16(bytes, 0);
    } else {
      Put32(bytes, e.value);
    }
  }
  Put32(bytes, 0);  // no next directory
  // From here the data must follow in the order of the offsets: bit depths, x and y resolution as
  // 72/1, then pixels.
  for (int i = 0; i < 3; ++i) Put16(bytes, 8);
  for (int i = 0; i < 2; ++i) {
    Put32(bytes, 72);
    Put32(bytes, 1);
  }
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Red grows with x and green with y, while blue is constant. A width of 5 gives red 0, 63,
      // 127, 191, 255; the test for 1 avoids a division by zero.
      bytes += static_cast<char>(width > 1 ? x * 255 / (width - 1) : 0);
      bytes += static_cast<char>(height > 1 ? y * 255 / (height - 1) : 0);
      bytes += static_cast<char>(160);
    }
  }
  return bytes;
}

}  // namespace fixture
