#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "server/dib_layout.h"

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// An info header at the documented offsets: size 0, width 4, height 8, planes 12,
// bit count 14, compression 16, image size 20, colours used 32; then `tail` bytes.
std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t used, size_t tail,
                         uint32_t compression = 0, uint32_t headerSize = 40, uint32_t imageSize = 0) {
  std::vector<uint8_t> b(headerSize + tail, 0);
  Put32(b, 0, headerSize);
  Put32(b, 4, static_cast<uint32_t>(width));
  Put32(b, 8, static_cast<uint32_t>(height));
  Put16(b, 12, 1);
  Put16(b, 14, bits);
  Put32(b, 16, compression);
  Put32(b, 20, imageSize);
  Put32(b, 32, used);
  return b;
}

TEST(DibPaletteEntryCount, UsesTheUsedColourCountUpToTheFullTable) {
  struct Case {
    uint16_t bits;
    uint32_t used;
    uint32_t expect;
  } cases[] = {{8, 0, 256}, {8, 16, 16}, {8, 300, 256}, {4, 0, 16}, {4, 3, 3}, {1, 0, 2},
               {1, 7, 2},   {24, 0, 0},  {24, 5, 0},    {16, 0, 0}, {32, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(DibPaletteEntryCount(c.bits, c.used), c.expect) << c.bits << "/" << c.used;
}

TEST(DibLayout, BitsFollowTheColourTableThatIsThere) {
  // 8 x 2 pixels of 8 bits with a 16-entry table: bits at 40 + 64.
  std::vector<uint8_t> b = Dib(8, 2, 8, 16, 16 * 4 + 8 * 2);
  DibLayout layout;
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &layout));
  EXPECT_EQ(layout.colourCount, 16u);
  EXPECT_EQ(layout.bitsOffset, 40u + 64u);
  EXPECT_EQ(layout.width, 8);
  EXPECT_EQ(layout.height, 2);

  // The same with no used count: a full 256-entry table.
  b = Dib(8, 2, 8, 0, 256 * 4 + 16);
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &layout));
  EXPECT_EQ(layout.bitsOffset, 40u + 1024u);

  // 24 bits with an optimisation table of 2 entries, rows padded to 4 bytes (3 x 3 = 9 -> 12).
  b = Dib(3, -2, 24, 2, 8 + 24);
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &layout));
  EXPECT_EQ(layout.bitsOffset, 48u);

  // 32-bit bit fields: three masks after a 40-byte header.
  b = Dib(1, 1, 32, 0, 12 + 4, 3);
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &layout));
  EXPECT_EQ(layout.bitsOffset, 52u);

  // A longer header: the table follows it.
  b = Dib(4, 1, 4, 0, 64 + 4, 0, 108);
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &layout));
  EXPECT_EQ(layout.bitsOffset, 108u + 64u);

  // Run-length data of its stated size.
  b = Dib(100, 100, 8, 2, 8 + 10, 1, 40, 10);
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &layout));
  EXPECT_EQ(layout.bitsOffset, 48u);
}

TEST(DibLayout, RefusesWhatDoesNotLieWithinTheData) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short of a header", std::vector<uint8_t>(39, 0)},
      {"bits cut short", Dib(8, 2, 8, 16, 16 * 4 + 15)},
      {"table cut short", Dib(8, 2, 8, 0, 100)},
      {"header size beyond the data", Dib(1, 1, 24, 0, 4, 0, 40)},
      {"huge width", Dib(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 64)},
      {"huge used count", Dib(1, 1, 24, 0xFFFFFFFF, 64)},
      {"no width", Dib(0, 1, 24, 0, 4)},
      {"no height", Dib(1, 0, 24, 0, 4)},
      {"bit count 7", Dib(1, 1, 7, 0, 256)},
      {"run-length top-down", Dib(4, -4, 8, 2, 8 + 10, 1, 40, 10)},
      {"run-length beyond the data", Dib(4, 4, 8, 2, 8 + 10, 1, 40, 11)},
      {"run-length of 24 bits", Dib(4, 4, 24, 0, 10, 1, 40, 10)},
      {"compressed with JPEG", Dib(4, 4, 24, 0, 100, 4, 40, 10)},
  };
  Put32(cases[3].bytes, 0, 200);
  for (Case& c : cases) {
    DibLayout layout = {};
    EXPECT_FALSE(ReadDibLayout(c.bytes.data(), c.bytes.size(), &layout)) << c.what;
  }
  std::vector<uint8_t> planes = Dib(1, 1, 24, 0, 4);
  Put16(planes, 12, 2);
  DibLayout layout;
  EXPECT_FALSE(ReadDibLayout(planes.data(), planes.size(), &layout));
  EXPECT_FALSE(ReadDibLayout(nullptr, 100, &layout));
}

}  // namespace
