/*
 * Checks the routines that split three-byte pixels into three planes and that swap a pixel's first
 * and third bytes. The tests walk one table of pixel counts and start offsets and fill the source
 * with a known pattern. The first two put guard bytes around source and output, so a write outside
 * the range fails as well as a wrong byte. The last one runs the plain loops on the same input and
 * compares the results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/pixel_triples.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kGuard = 0xA5;
// A 16-byte store that starts inside the used range ends at most 15 bytes past it, so it lands in
// these bytes and shows as a changed guard.
constexpr size_t kGuardBytes = 32;

// Pixel counts around the 16-pixel step of the fast path, a 256-byte record's 85 and
// a photo row, each at an aligned and at an odd start of source and destination.
struct Case {
  int64_t pixels;
  size_t sourceAt;
  size_t outAt;
};

const Case kCases[] = {{0, 0, 0},   {1, 0, 0},   {2, 1, 3},   {15, 0, 0},   {16, 0, 0},   {16, 5, 7},
                       {17, 0, 0},  {17, 3, 1},  {31, 0, 0},  {32, 0, 0},   {33, 9, 2},   {47, 0, 0},
                       {48, 1, 1},  {49, 0, 0},  {85, 0, 0},  {85, 13, 11}, {255, 2, 0}, {3000, 0, 0},
                       {3001, 7, 5}};

// Bytes that differ from pixel to pixel and from component to component, behind
// `at` bytes of guard.
Bytes Pixels(int64_t n, size_t at) {
  Bytes b(at + static_cast<size_t>(3 * n) + kGuardBytes, kGuard);
  // Without the i / 251 term the pattern would repeat after 256 bytes. With it byte 0 is 1 and
  // byte 256 is 2, so a copy from 256 bytes off is noticed.
  for (size_t i = 0; i < static_cast<size_t>(3 * n); ++i) b[at + i] = static_cast<uint8_t>(i * 7 + i / 251 + 1);
  return b;
}

// A failed ASSERT_EQ leaves only this helper; the calling test goes on.
void ExpectGuards(const Bytes& b, size_t at, size_t used, int64_t n) {
  for (size_t i = 0; i < at; ++i) ASSERT_EQ(b[i], kGuard) << "before, " << n << " pixels";
  for (size_t i = at + used; i < b.size(); ++i) ASSERT_EQ(b[i], kGuard) << "behind, " << n << " pixels";
}

TEST(PixelTriples, SplitGivesEachComponentItsPlaneAndWritesNothingElse) {
  for (const Case& c : kCases) {
    const Bytes pixels = Pixels(c.pixels, c.sourceAt);
    const size_t used = static_cast<size_t>(c.pixels);
    Bytes planes[3];
    for (Bytes& plane : planes) plane.assign(c.outAt + used + kGuardBytes, kGuard);
    SplitPixelTriples(pixels.data() + c.sourceAt, c.pixels, planes[0].data() + c.outAt, planes[1].data() + c.outAt,
                      planes[2].data() + c.outAt);
    for (int p = 0; p < 3; ++p) {
      for (size_t x = 0; x < used; ++x)
        ASSERT_EQ(planes[p][c.outAt + x], pixels[c.sourceAt + 3 * x + p]) << c.pixels << " pixels, plane " << p << ", x " << x;
      ExpectGuards(planes[p], c.outAt, used, c.pixels);
    }
  }
}

TEST(PixelTriples, ReverseExchangesTheFirstAndThirdByteApartAndInPlace) {
  for (const Case& c : kCases) {
    const Bytes pixels = Pixels(c.pixels, c.sourceAt);
    const size_t used = static_cast<size_t>(3 * c.pixels);
    Bytes out(c.outAt + used + kGuardBytes, kGuard);
    ReversePixelTriples(out.data() + c.outAt, pixels.data() + c.sourceAt, c.pixels);
    for (size_t x = 0; x < static_cast<size_t>(c.pixels); ++x) {
      const uint8_t* s = pixels.data() + c.sourceAt + 3 * x;
      const uint8_t* d = out.data() + c.outAt + 3 * x;
      ASSERT_EQ(d[0], s[2]) << c.pixels << " pixels, x " << x;
      ASSERT_EQ(d[1], s[1]) << c.pixels << " pixels, x " << x;
      ASSERT_EQ(d[2], s[0]) << c.pixels << " pixels, x " << x;
    }
    ExpectGuards(out, c.outAt, used, c.pixels);

    Bytes same = pixels;
    // Source and destination are the same pointer, so bytes must be read before they are
    // overwritten. The result is held against the separate output, which was checked above.
    ReversePixelTriples(same.data() + c.sourceAt, same.data() + c.sourceAt, c.pixels);
    for (size_t i = 0; i < used; ++i) ASSERT_EQ(same[c.sourceAt + i], out[c.outAt + i]) << "in place, " << c.pixels;
    ExpectGuards(same, c.sourceAt, used, c.pixels);
  }
}

// The plain loops are what CPUs without the shuffles run; they give the same bytes.
TEST(PixelTriples, PlainLoopsGiveTheBytesOfTheFastPath) {
  RecordProperty("shuffles", PixelTriplesUseShuffles() ? 1 : 0);
  for (const Case& c : kCases) {
    const Bytes pixels = Pixels(c.pixels, 0);
    const size_t n = static_cast<size_t>(c.pixels);
    // The extra byte keeps the vectors from being empty at 0 pixels. It starts as 0 in both, so
    // the comparison also covers one byte past the end.
    Bytes fast(3 * n + 1), plain(3 * n + 1);
    SplitPixelTriples(pixels.data(), c.pixels, fast.data(), fast.data() + n, fast.data() + 2 * n);
    SplitPixelTriplesPlain(pixels.data(), c.pixels, plain.data(), plain.data() + n, plain.data() + 2 * n);
    EXPECT_EQ(fast, plain) << "split, " << c.pixels;
    ReversePixelTriples(fast.data(), pixels.data(), c.pixels);
    ReversePixelTriplesPlain(plain.data(), pixels.data(), c.pixels);
    EXPECT_EQ(fast, plain) << "reverse, " << c.pixels;
  }
}

}  // namespace
