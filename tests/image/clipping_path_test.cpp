// Clipping paths: re-mapping after a crop, the PostScript clip code, the mask, and path
// data that is malformed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/memory.h"
#include "image/clipping_path.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 32 bits of v, highest byte first. The unsigned cast gives negative values their
// two's complement form, so Fixed(-0.5) is stored as FF 80 00 00.
void Put32(Bytes& b, size_t at, int64_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (24 - 8 * i));
}

// The first byte is widened to unsigned before its shift, as a set top bit would not fit an int.
// The final cast restores the sign.
int32_t Get32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

// Signed 8.24 fixed point: 1.0 is 2^24 = 16777216 and 0.5 is 8388608. A stored value can run from
// -128 to just under 128.
int64_t Fixed(double v) { return static_cast<int64_t>(std::llround(v * 16777216.0)); }

// Path data from records: {selector, count} for length records, {selector, y, x} for
// knots whose control points equal the anchor.
struct Path {
  // The records lie end to end, 26 bytes each, so record n starts at 26 x n. The tests use such
  // offsets to read single points back.
  Bytes data;
  Path& Length(int selector, int count) {
    Bytes r(26, 0);
    // Selector and count are 16-bit big-endian fields, of which only the low bytes are set here,
    // so both must stay below 256.
    r[1] = static_cast<uint8_t>(selector);
    r[3] = static_cast<uint8_t>(count);
    data.insert(data.end(), r.begin(), r.end());
    return *this;
  }
  Path& Knot(int selector, double y, double x) {
    Bytes r(26, 0);
    r[1] = static_cast<uint8_t>(selector);
    // Each point is y and then x. The anchor is the middle pair, so a knot's y is at offset 10 and
    // its x at 14.
    for (size_t at : {2u, 10u, 18u}) {
      Put32(r, at, Fixed(y));
      Put32(r, at + 4, Fixed(x));
    }
    data.insert(data.end(), r.begin(), r.end());
    return *this;
  }
  Path& Other(int selector) {
    Bytes r(26, 0xAB);
    // The selector's high byte must be 0, or the filler would turn selector 6 into 0xAB06.
    r[0] = 0;
    r[1] = static_cast<uint8_t>(selector);
    data.insert(data.end(), r.begin(), r.end());
    return *this;
  }
  int32_t size() const { return static_cast<int32_t>(data.size()); }
};

std::string PostScript(const Bytes& data, int32_t flatness = 1) {
  char* text = nullptr;
  const int32_t n = ClippingPathToPostScript(&text, data.data(), static_cast<int32_t>(data.size()), flatness);
  // On failure the text is null, and the count must then be 0, as the malformed paths below check.
  // Otherwise the buffer belongs to the caller and is released with MemFree.
  std::string out(text ? text : "", static_cast<size_t>(n));
  MemFree(text);
  return out;
}

TEST(ClipRemap, PointsFollowTheCropAndStayWithin824) {
  Path p;
  p.Other(6).Length(0, 2).Knot(1, 0.5, 0.5).Knot(2, 0.75, 0.25);
  // A 400 x 200 image cut to columns 100 to 300 and rows 50 to 150. The two knots are the third
  // and fourth records, at offsets 52 and 78.
  ClipCropRecord crop{400, 200, 100, 50, 300, 150};
  ASSERT_EQ(RemapClippingPath(p.data.data(), p.size(), crop), 1);
  // x: (0.5 x 400 - 100) / 200 = 0.5, (0.25 x 400 - 100) / 200 = 0; y: (0.5 x 200 - 50) /
  // 100 = 0.5, (0.75 x 200 - 50) / 100 = 1.
  EXPECT_EQ(Get32(p.data, 52 + 14), Fixed(0.5));
  EXPECT_EQ(Get32(p.data, 52 + 10), Fixed(0.5));
  EXPECT_EQ(Get32(p.data, 78 + 14), 0);
  EXPECT_EQ(Get32(p.data, 78 + 10), Fixed(1.0));
  // A crop under 1/128 of the image pushes points past the 8.24 range: they are held
  // at its ends, not wrapped.
  Path far;
  far.Length(0, 1).Knot(1, 0.0, 1.0);
  // The crop is 2 x 1 pixels, so x becomes 1000 / 2 = 500 and y becomes (0 - 500) / 1 = -500, both
  // outside -128 to 128.
  ASSERT_EQ(RemapClippingPath(far.data.data(), far.size(), ClipCropRecord{1000, 1000, 0, 500, 2, 501}), 1);
  EXPECT_EQ(Get32(far.data, 26 + 14), INT32_MAX);
  EXPECT_EQ(Get32(far.data, 26 + 10), INT32_MIN);
}

TEST(ClipRemap, NothingMovesWithoutAUsableCropOrAfterAMalformedSubpath) {
  Path p;
  p.Length(0, 1).Knot(1, 0.5, 0.5);
  // In turn: no image width, a crop without width, one without height, a negative image height and
  // a NaN edge. NaN makes every ordered comparison false, so a check for right <= left alone would
  // let it through.
  for (const ClipCropRecord& crop : {ClipCropRecord{0, 100, 0, 0, 50, 50}, ClipCropRecord{100, 100, 10, 0, 10, 50},
                                     ClipCropRecord{100, 100, 0, 20, 50, 20}, ClipCropRecord{100, -5, 0, 0, 50, 50},
                                     ClipCropRecord{100, 100, 0, 0, NAN, 50}}) {
    Bytes data = p.data;
    RemapClippingPath(data.data(), static_cast<int32_t>(data.size()), crop);
    EXPECT_EQ(data, p.data);
  }
  Path knotFirst;
  // The knot has no length record before it, which ends the walk even though a valid subpath
  // follows.
  knotFirst.Knot(1, 0.5, 0.5).Length(0, 1).Knot(1, 0.25, 0.25);
  Bytes data = knotFirst.data;
  RemapClippingPath(data.data(), knotFirst.size(), ClipCropRecord{100, 100, 0, 0, 50, 50});
  EXPECT_EQ(data, knotFirst.data);
  // The first subpath is re-mapped, the one after the bad knot is not.
  Path partly;
  // An open subpath (3) takes knots 4 and 5, so the closed knot 1 spoils it. Its first knot, at
  // offset 78, is valid and still must not move: a subpath is checked as a whole before it is
  // changed. The subpath before it moves from 0.25 to 0.25 x 100 / 50 = 0.5.
  partly.Length(0, 1).Knot(1, 0.25, 0.25).Length(3, 2).Knot(4, 0.25, 0.25).Knot(1, 0.25, 0.25);
  data = partly.data;
  RemapClippingPath(data.data(), partly.size(), ClipCropRecord{100, 100, 0, 0, 50, 50});
  EXPECT_EQ(Get32(data, 26 + 14), Fixed(0.5));
  EXPECT_EQ(Get32(data, 78 + 14), Fixed(0.25));
}

TEST(ClipCode, ATriangleGivesOneMoveTwoCurvesAClosingCurveAndN) {
  Path p;
  // The record of selector 7 between the knots is skipped and not counted among the three.
  // PostScript's y runs upwards, so the knot at y = 0, x = 0 becomes the point 0, 1.
  p.Other(8).Length(0, 3).Knot(1, 0, 0).Other(7).Knot(2, 0, 1).Knot(1, 1, 0.5);
  const std::string text = PostScript(p.data, 3);
  const std::string expected =
      "/m {moveto} bind def\n/c {curveto} bind def\n/n {} bind def\n/N {} bind def\n3 setflat\nnewpath\n"
      "0.000000 1.000000 m\n"
      "0.000000 1.000000 1.000000 1.000000 1.000000 1.000000 c\n"
      "1.000000 1.000000 0.500000 0.000000 0.500000 0.000000 c\n"
      "0.500000 0.000000 0.000000 1.000000 0.000000 1.000000 c\n"
      "n\n";
  ASSERT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_EQ(text.substr(expected.size(), 17), "currentflat dup\n{");
  // Only the start and the end of the code after the path are compared; the body of the loop may
  // change without failing this test.
  const std::string tail = "} loop\nflattenpath\neoclip\nsetflat\nnewpath\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  Path open;
  // An open subpath gets no curve back to its first knot and ends in N in place of n.
  open.Length(3, 2).Knot(4, 0.5, 0.25).Knot(5, 0.5, 0.75);
  const std::string line = PostScript(open.data);
  EXPECT_NE(line.find("0.250000 0.500000 m\n0.250000 0.500000 0.750000 0.500000 0.750000 0.500000 c\nN\n"),
            std::string::npos);
}

TEST(ClipCode, MalformedOrEmptyPathDataGiveNoCode) {
  Path knotFirst, wrongKind, missing, zero, onlyRules, countBeyond;
  knotFirst.Knot(1, 0, 0);
  wrongKind.Length(0, 2).Knot(1, 0, 0).Knot(4, 1, 1);
  missing.Length(0, 3).Knot(1, 0, 0).Knot(1, 1, 1);
  zero.Length(0, 0);
  onlyRules.Other(6).Other(8);
  countBeyond.Length(0, 200).Knot(1, 0, 0);
  for (const Path* p : {&knotFirst, &wrongKind, &missing, &zero, &onlyRules, &countBeyond}) {
    // The pointer starts as a non-null dummy, so the null check proves that the function itself
    // clears it on failure.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(ClippingPathToPostScript(&text, p->data.data(), p->size(), 1), 0);
    EXPECT_EQ(text, nullptr);
  }
  // An incomplete record at the end is not read.
  Path whole;
  whole.Length(0, 1).Knot(1, 0.5, 0.5);
  Bytes cut = whole.data;
  cut.insert(cut.end(), {0, 1, 2, 3, 4});
  EXPECT_EQ(PostScript(cut), PostScript(whole.data));
}

// Draws the mask as text: '#' for 0, which is inside or outline, and '.' for any other value. Rows
// are w bytes apart without padding.
std::vector<std::string> Rows(const uint8_t* mask, int32_t w, int32_t h) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < h; ++y) {
    std::string row;
    for (int32_t x = 0; x < w; ++x) row += mask[y * w + x] ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

Path Square(double top, double left, double bottom, double right) {
  Path p;
  // The control points equal the anchors, so the curves between the corners are straight lines.
  p.Length(0, 4).Knot(1, top, left).Knot(1, top, right).Knot(1, bottom, right).Knot(1, bottom, left);
  return p;
}

TEST(ClipMask, InsideAndOutlineAreZeroNestedSubpathsMakeARing) {
  Path p = Square(0.25, 0.25, 0.75, 0.75);
  uint8_t* mask = nullptr;
  ASSERT_EQ(RasterizeClippingPath(&mask, 8, 8, p.data.data(), p.size()), 1);
  const std::vector<std::string> square = Rows(mask, 8, 8);
  MemFree(mask);
  EXPECT_EQ(square[1], "........");
  // The edges fall at 0.25 x 8 = 2 and 0.75 x 8 = 6. The outline is drawn at both ends, so columns
  // 2 to 6 are set, five and not four.
  EXPECT_EQ(square[2], "..#####.");
  EXPECT_EQ(square[4], "..#####.");
  EXPECT_EQ(square[6], "..#####.");
  EXPECT_EQ(square[7], "........");
  Path ring = Square(0.0, 0.0, 1.0, 1.0);
  const Path inner = Square(0.25, 0.25, 0.75, 0.75);
  ring.data.insert(ring.data.end(), inner.data.begin(), inner.data.end());
  ASSERT_EQ(RasterizeClippingPath(&mask, 20, 20, ring.data.data(), ring.size()), 1);
  const std::vector<std::string> rows = Rows(mask, 20, 20);
  MemFree(mask);
  EXPECT_EQ(rows[10], "######.........#####");  // the inner outline drawn, its inside cleared
  EXPECT_EQ(rows[2], "####################");
}

TEST(ClipMask, NoUsableSubpathLeavesEverythingOutsideAndBadSizesGiveNoMask) {
  Path knotFirst;
  knotFirst.Knot(1, 0.5, 0.5);
  uint8_t* mask = nullptr;
  // A path without a usable subpath is still a success: the caller gets a mask with every pixel
  // outside.
  ASSERT_EQ(RasterizeClippingPath(&mask, 8, 3, knotFirst.data.data(), knotFirst.size()), 1);
  for (const std::string& row : Rows(mask, 8, 3)) EXPECT_EQ(row, "........");
  MemFree(mask);
  EXPECT_EQ(RasterizeClippingPath(&mask, 0, 3, knotFirst.data.data(), knotFirst.size()), 0);
  EXPECT_EQ(mask, nullptr);
  // 70000 x 70000 is 4.9 billion, more than 32 bits hold, so a size computed in 32 bits would wrap
  // to a much smaller buffer.
  EXPECT_EQ(RasterizeClippingPath(&mask, 70000, 70000, nullptr, 0), 0);
  // Points far outside the image are clipped, not walked pixel by pixel.
  Path huge = Square(-100, -100, 100, 100);
  // The corners lie at -500 and 500 pixels, so the outline misses the 5 x 5 image and the fill
  // alone must cover it.
  ASSERT_EQ(RasterizeClippingPath(&mask, 5, 5, huge.data.data(), huge.size()), 1);
  for (const std::string& row : Rows(mask, 5, 5)) EXPECT_EQ(row, "#####");
  MemFree(mask);
}

}  // namespace
