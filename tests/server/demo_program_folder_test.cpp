// The configuration and the sample image the fixture tool puts into a program folder
// for a first run.
#include <gtest/gtest.h>

#include <string>

#include "base/configuration_access.h"
#include "base/configuration_file.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/demo_program_folder.h"
#include "tests/support/fake_configuration_services.h"

using namespace fixture;

namespace {

// Casts the signed value from GetI32 to unsigned, so that file offsets and lengths compare cleanly
// with other unsigned values.
uint32_t U32(const std::string& bytes, size_t at) { return static_cast<uint32_t>(GetI32(bytes, at)); }
// Joins two bytes with the low one first, as a TIFF that starts with II stores them. Each char
// goes through uint8_t because char may be signed and a byte of 0x80 or more would spread its sign
// bit. Bytes 40 01 (hex) give 0x0140 = 320.
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

TEST(DemoProgramFolder, OneActiveTiffChannelOnTheMappedDrive) {
  FakeConfigurationServices services;
  services.files.Put("C:\\demo", DemoConfigurationBytes('P'));
  ConfigurationBlock* block = nullptr;
  ASSERT_EQ(LoadConfiguration(&block, "C:\\demo", nullptr, nullptr), kConfigurationLoaded);
  EXPECT_EQ(LoadFoundDamage(block), 0);
  char root[kCommonFolderBytes];
  EXPECT_STREQ(GetCommonRootFolder(block, root), "P:\\");
  // Ends the test here if the count is wrong, because the pointer to channel 0 is dereferenced
  // below.
  ASSERT_EQ(GetChannelCount(block), 1);
  const ChannelRecord* channel = GetChannelPointer(block, 0);
  EXPECT_STREQ(channel->name, "Demo");
  EXPECT_STREQ(channel->inputFolder, "P:\\In");
  EXPECT_STREQ(channel->outputFolder, "P:\\Out");
  EXPECT_STREQ(channel->profileName, "NoProfile");
  EXPECT_EQ(channel->active, 1);
  EXPECT_EQ(channel->outputFormat, 0);
  EXPECT_EQ(channel->handlingBw, 1);
  EXPECT_EQ(channel->handlingRgb, 1);
  EXPECT_EQ(channel->targetColourBw, 0);
  EXPECT_EQ(channel->targetColourRgb, 3);
  EXPECT_TRUE(services.notices.shown.empty());
  FreeConfiguration(block);
}

TEST(DemoProgramFolder, SampleIsABaselineRgbTiff) {
  const std::string tiff = SmallRgbTiff(320, 240);
  // The length 4 is given because the signature ends in a zero byte; built from the literal alone,
  // the string would stop after three characters.
  ASSERT_EQ(tiff.substr(0, 4), std::string("II*\0", 4));
  const uint32_t ifd = U32(tiff, 4);
  const uint16_t entries = U16(tiff, ifd);
  ASSERT_EQ(entries, 12);
  uint32_t width = 0, height = 0, samples = 0, stripAt = 0, stripBytes = 0;
  uint16_t previousTag = 0;
  for (uint16_t i = 0; i < entries; ++i) {
    // The directory starts with a 2-byte entry count, then 12 bytes per entry: entry 3 lies at ifd
    // + 2 + 36.
    const size_t at = ifd + 2 + 12u * i;
    const uint16_t tag = U16(tiff, at);
    EXPECT_GT(tag, previousTag) << "tags in order";
    previousTag = tag;
    // Type 3 is a 16-bit value, held in the first two bytes of the entry's value field; other
    // types are read as 32 bits.
    const uint32_t value = U16(tiff, at + 2) == 3 ? U16(tiff, at + 8) : U32(tiff, at + 8);
    if (tag == 256) width = value;
    if (tag == 257) height = value;
    if (tag == 277) samples = value;
    if (tag == 273) stripAt = value;
    if (tag == 279) stripBytes = value;
  }
  EXPECT_EQ(width, 320u);
  EXPECT_EQ(height, 240u);
  EXPECT_EQ(samples, 3u);
  EXPECT_EQ(stripBytes, 320u * 240u * 3u);
  EXPECT_EQ(static_cast<size_t>(stripAt) + stripBytes, tiff.size());
}

}  // namespace
