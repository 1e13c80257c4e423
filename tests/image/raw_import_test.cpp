/*
 * Checks the builders that turn raw sample rows in memory into an image record, and the two
 * routines that copy plane rows back out. A test initialises a record, sets a crop in it if it
 * needs one, calls a builder, locks the DIB before reading pixels and releases the record
 * afterwards. A counting pattern ties many of the pixels to their source offset. The builder that
 * takes its data in pieces is fed from a vector cut at chosen sizes, and its image is compared
 * with the one built from the joined data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "image/raw_import.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// Counting to 251 instead of 256 makes bytes that lie 256 apart differ: byte 0 holds 0 and byte
// 256 holds 5.
Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 251);
  return b;
}

using Builder = std::function<int(ImageRecord*, const Bytes&, int64_t length)>;

struct Shape {
  const char* name;
  Builder build;
  int64_t bytesNeeded;  // the whole source, from the documented row layouts
  int32_t channels;
};

// Builds and locks; 0 when the builder refused.
int BuildLocked(ImageRecord* image, const Builder& build, const Bytes& data, int64_t length) {
  // A result of 0 can come from the builder or from the lock, so the test that expects a refusal
  // also looks at imageHandle.
  if (!build(image, data, length)) return 0;
  return LockImageDib(image, 0);
}

}  // namespace

// Sources start at offset 3, and each builder is tried with one byte too few and then with the
// exact length. Chunky RGB needs 3 + 3 x 7 x 5 = 108 bytes, so 107 must refuse. Padded RGB has
// four lines a row and does without the last: 3 + 4 x 35 - 7 = 136.
TEST(RawImport, EveryBuilderReadsExactlyItsRowsAndRefusesShorterData) {
  const int32_t p = 7, rows = 5;
  const Shape shapes[] = {
      {"chunky grey", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromChunkyBuffer(i, d.data(), n, 3, p, rows, 1); }, 3 + p * rows, 1},
      {"chunky rgb", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromChunkyBuffer(i, d.data(), n, 3, p, rows, 3); }, 3 + 3 * p * rows, 3},
      {"chunky cmyk", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromChunkyBuffer(i, d.data(), n, 3, p, rows, 4); }, 3 + 4 * p * rows, 4},
      {"alpha pairs", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromAlphaPairs(i, d.data(), n, 3, p, rows); }, 3 + 2 * p * rows, 1},
      {"planar rgb", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromPlanarLines(i, d.data(), n, 3, p, rows, 3); }, 3 + 3 * p * rows, 3},
      {"planar cmyk", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromPlanarLines(i, d.data(), n, 3, p, rows, 4); }, 3 + 4 * p * rows, 4},
      // The ignored last line of the last row is never read.
      {"padded rgb", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromPlanarLinesPadded(i, d.data(), n, 3, p, rows, 3); }, 3 + 4 * p * rows - p, 3},
      {"padded cmyk", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromPlanarLinesPadded(i, d.data(), n, 3, p, rows, 4); }, 3 + 5 * p * rows - p, 4},
      // Scitex lines of 7 bytes are padded to 8; the last line's pad byte is not read.
      {"scitex grey", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromScitexLines(i, d.data(), n, 3, p, rows, 1); }, 3 + 8 * rows - 1, 1},
      {"scitex cmyk", [&](ImageRecord* i, const Bytes& d, int64_t n) { return ImageFromScitexLines(i, d.data(), n, 3, p, rows, 4); }, 3 + 4 * 8 * rows - 1, 4},
  };
  for (const Shape& s : shapes) {
    // The vector ends with the last byte needed, so a builder that reads further leaves its
    // storage, which a memory checker can report.
    const Bytes data = Counting(static_cast<size_t>(s.bytesNeeded));
    ImageRecord image{};
    InitImageRecord(&image);
    EXPECT_EQ(BuildLocked(&image, s.build, data, s.bytesNeeded - 1), 0) << s.name;
    // The refused call must leave no handle behind, because the same record is built again below
    // without another InitImageRecord.
    EXPECT_EQ(image.imageHandle, -1) << s.name;
    ASSERT_EQ(BuildLocked(&image, s.build, data, s.bytesNeeded), 1) << s.name;
    EXPECT_EQ(image.width, p) << s.name;
    EXPECT_EQ(image.height, rows) << s.name;
    EXPECT_EQ(image.channels, s.channels) << s.name;
    Release(&image);
  }
}

TEST(RawImport, UnlistedComponentCountsLeaveTheRecordAlone) {
  const Bytes data = Counting(1000);
  // The 1000 bytes are ample for 5 x 5 pixels at any of these counts, so it is the component
  // count, not the length, that makes the builders refuse.
  for (int components : {0, 2, 5}) {
    ImageRecord image{};
    InitImageRecord(&image);
    // A marker that differs from the source width of 5, so a builder that fills in the size before
    // it refuses is caught.
    image.width = 99;
    EXPECT_EQ(ImageFromChunkyBuffer(&image, data.data(), 1000, 0, 5, 5, components), 0);
    EXPECT_EQ(ImageFromPlanarLines(&image, data.data(), 1000, 0, 5, 5, components), 0);
    EXPECT_EQ(ImageFromPlanarLinesPadded(&image, data.data(), 1000, 0, 5, 5, components), 0);
    EXPECT_EQ(ImageFromScitexLines(&image, data.data(), 1000, 0, 5, 5, components), 0);
    EXPECT_EQ(image.imageHandle, -1);
    EXPECT_EQ(image.width, 99);
  }
}

TEST(RawImport, ChunkyCropStartsAtItsFirstPixel) {
  // Left 10, top 2 of RGB rows of 100 pixels: 3 x (10 + 100 x 2) = 630 bytes in.
  const Bytes data = Counting(3 * 100 * 50);
  ImageRecord image{};
  InitImageRecord(&image);
  image.cropValid = 1;
  // Right and bottom are exclusive: 30 - 10 gives 20 columns and 12 - 2 gives 10 rows.
  image.cropLeft = 10, image.cropTop = 2, image.cropRight = 30, image.cropBottom = 12;
  ASSERT_EQ(ImageFromChunkyBuffer(&image, data.data(), static_cast<int64_t>(data.size()), 0, 100, 50, 3), 1);
  ASSERT_EQ(LockImageDib(&image, 0), 1);
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 10);
  uint8_t rgb[3];
  Rgb(image, 0, 0, rgb);
  EXPECT_EQ(rgb[0], data[630]);
  EXPECT_EQ(rgb[1], data[631]);
  EXPECT_EQ(rgb[2], data[632]);
  Rgb(image, 1, 1, rgb);  // one source row (300 bytes) and one pixel on
  EXPECT_EQ(rgb[0], data[630 + 300 + 3]);
  Release(&image);
}

TEST(RawImport, CropIsClampedToTheSourceAndAnEmptyCropRefuses) {
  const Bytes data = Counting(40 * 30);
  struct Case {
    double left, top, right, bottom;
    int expected;
    int32_t width, height;
  };
  // The first crop shrinks to the whole 40 x 30 source and the second to its last 10 x 10 pixels.
  // The other three are empty: no width, a start beyond column 40, and a bottom above the top.
  for (const Case& c : {Case{-5, -5, 500, 500, 1, 40, 30}, Case{30, 20, 90, 90, 1, 10, 10},
                        Case{10, 10, 10, 20, 0, 0, 0}, Case{50, 0, 60, 10, 0, 0, 0}, Case{5, 9, 15, 3, 0, 0, 0}}) {
    ImageRecord image{};
    InitImageRecord(&image);
    image.cropValid = 1;
    image.cropLeft = c.left, image.cropTop = c.top, image.cropRight = c.right, image.cropBottom = c.bottom;
    ASSERT_EQ(ImageFromChunkyBuffer(&image, data.data(), static_cast<int64_t>(data.size()), 0, 40, 30, 1), c.expected)
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    if (!c.expected) {
      EXPECT_EQ(image.imageHandle, -1);
      // Nothing was built, so there is nothing to lock or release.
      continue;
    }
    ASSERT_EQ(LockImageDib(&image, 0), 1);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    Release(&image);
  }
}

TEST(RawImport, SamplesLandInThePlaneByteOrder) {
  // One pixel of each layout: R 10, G 20, B 30 or C 10, M 20, Y 30, K 40.
  ImageRecord rgb{}, cmyk{}, pairs{}, planar{}, padded{};
  for (ImageRecord* r : {&rgb, &cmyk, &pairs, &planar, &padded}) InitImageRecord(r);
  // The CMYK bytes repeat 10, 20, 30, 40, so a sample's value tells which component it came from,
  // whichever pixel is read.
  const Bytes chunky3(5 * 5 * 3, 0), chunky4 = [] {
    Bytes b(5 * 5 * 4);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(10 * (i % 4 + 1));
    return b;
  }();
  Bytes rgbData(5 * 5 * 3);
  for (size_t i = 0; i < rgbData.size(); ++i) rgbData[i] = static_cast<uint8_t>(10 * (i % 3 + 1));
  // The lock is tried only if the builder succeeded, and the joined condition is 1 only when both
  // did.
  ASSERT_EQ(ImageFromChunkyBuffer(&rgb, rgbData.data(), 75, 0, 5, 5, 3) && LockImageDib(&rgb, 0), 1);
  EXPECT_EQ(Sample(rgb, 2, 2, 0), 30);  // blue first in the plane
  EXPECT_EQ(Sample(rgb, 2, 2, 2), 10);
  ASSERT_EQ(ImageFromChunkyBuffer(&cmyk, chunky4.data(), 100, 0, 5, 5, 4) && LockImageDib(&cmyk, 0), 1);
  EXPECT_EQ(cmyk.channels, 4);
  EXPECT_EQ(Sample(cmyk, 1, 3, 0), 10);  // C in the first byte
  EXPECT_EQ(Sample(cmyk, 1, 3, 2), 30);
  EXPECT_EQ(Sample(cmyk, 1, 3, 3), 40);  // K plane
  Bytes pairData(5 * 5 * 2);
  // The first byte of a pair is 7 and the second 200; the grey plane has to hold the second.
  for (size_t i = 0; i < pairData.size(); ++i) pairData[i] = i % 2 ? 200 : 7;
  ASSERT_EQ(ImageFromAlphaPairs(&pairs, pairData.data(), 50, 0, 5, 5) && LockImageDib(&pairs, 0), 1);
  EXPECT_EQ(Sample(pairs, 4, 4, 0), 200);
  // Planar padded RGB: lines R, G, B, ignored; every fourth line is skipped.
  Bytes lines(5 * 4 * 5);
  // A sample is 10 x (line + 1) + row, so row 2 has 12, 22 and 32 for R, G and B. The ignored
  // lines hold 99, which no colour line reaches, so a slip by one line shows at once.
  for (size_t row = 0; row < 5; ++row)
    for (size_t line = 0; line < 4; ++line)
      for (size_t x = 0; x < 5; ++x) lines[(row * 4 + line) * 5 + x] = static_cast<uint8_t>(line == 3 ? 99 : 10 * (line + 1) + row);
  ASSERT_EQ(ImageFromPlanarLinesPadded(&padded, lines.data(), static_cast<int64_t>(lines.size()), 0, 5, 5, 3) &&
                LockImageDib(&padded, 0), 1);
  for (int32_t y = 0; y < 5; ++y) {
    uint8_t v[3];
    Rgb(padded, 3, y, v);
    EXPECT_EQ(v[0], 10 + y);
    EXPECT_EQ(v[1], 20 + y);
    EXPECT_EQ(v[2], 30 + y);
  }
  for (ImageRecord* r : {&rgb, &cmyk, &pairs, &planar, &padded}) Release(r);
}

TEST(RawImport, ScitexLinesArePaddedToEvenLengthsAndCmykIsInverted) {
  // Lines of 5 samples take 6 bytes; CMYK samples of 0 become 255.
  Bytes data(4 * 6 * 3, 0);
  // The pad byte at the end of a 6-byte line keeps its 0 and, inverted, would read 255. A builder
  // stepping by 5 bytes would drift from the second line on.
  for (size_t row = 0; row < 3; ++row)
    for (size_t line = 0; line < 4; ++line)
      for (size_t x = 0; x < 5; ++x) data[(row * 4 + line) * 6 + x] = static_cast<uint8_t>(line * 10);
  ImageRecord image{};
  InitImageRecord(&image);
  ASSERT_EQ(ImageFromScitexLines(&image, data.data(), static_cast<int64_t>(data.size()), 0, 5, 3, 4), 1);
  ASSERT_EQ(LockImageDib(&image, 0), 1);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      // The lines hold C 0, M 10, Y 20 and K 30, and the image gets 255 minus each: 255, 245, 235
      // and 225.
      EXPECT_EQ(Sample(image, x, y, 0), 255);  // C 0
      EXPECT_EQ(Sample(image, x, y, 1), 245);
      EXPECT_EQ(Sample(image, x, y, 3), 225);  // K 30
    }
  }
  Release(&image);
  // Grey lines are taken as they are.
  ImageRecord grey{};
  InitImageRecord(&grey);
  Bytes g(6 * 2, 0);
  // Byte 7 is 6 + 1, counted with the padded line length. With lines of 5 bytes it would be the
  // third pixel instead.
  g[7] = 77;  // second line, second pixel
  ASSERT_EQ(ImageFromScitexLines(&grey, g.data(), 12, 0, 5, 2, 1) && LockImageDib(&grey, 0), 1);
  EXPECT_EQ(Sample(grey, 1, 1, 0), 77);
  Release(&grey);
}

// Tight rows of every width from one pixel to past two groups of eight, as the
// documented byte orders have them: RGB red first, CMYK cyan first, grey as it is.
TEST(RawImport, ChunkyRowsOfAnyWidthLandPixelForPixel) {
  const int32_t rows = 3;
  for (int32_t components : {1, 3, 4}) {
    for (int32_t w : {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 64, 65}) {
      const Bytes data = Counting(static_cast<size_t>(w) * rows * components);
      ImageRecord image{};
      InitImageRecord(&image);
      ASSERT_EQ(ImageFromChunkyBuffer(&image, data.data(), static_cast<int64_t>(data.size()), 0, w, rows, components) &&
                    LockImageDib(&image, 0),
                1);
      for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          const uint8_t* pixel = &data[(static_cast<size_t>(y) * w + x) * components];
          uint8_t rgb[3];
          Rgb(image, x, y, rgb);
          // RGB goes through the helper that returns red first, because the plane itself has blue
          // first. Grey and CMYK keep the source order, so their samples are compared directly by
          // channel.
          if (components == 3) {
            EXPECT_TRUE(rgb[0] == pixel[0] && rgb[1] == pixel[1] && rgb[2] == pixel[2]) << w << " " << x << "," << y;
          } else {
            for (int32_t c = 0; c < components; ++c)
              EXPECT_EQ(Sample(image, x, y, c), pixel[c]) << components << " " << w << " " << x << "," << y;
          }
        }
      }
      Release(&image);
    }
  }
}

namespace {

// A byte vector handed out in pieces whose sizes repeat `sizes`.
class SplitBytes final : public BytePieces {
 public:
  // The bytes are held by reference and must outlive this object, while the sizes are moved in.
  // The list must not be empty, since Next takes the piece number modulo its length.
  SplitBytes(const Bytes& bytes, std::vector<int64_t> sizes) : bytes_(bytes), sizes_(std::move(sizes)) {}
  // Returns false at the end without setting data or length. With 12 bytes and sizes 2 and 5 the
  // pieces are 2, 5, 2 and 3 bytes long, the last one cut to what is left.
  bool Next(const uint8_t** data, int64_t* length) override {
    if (at_ >= bytes_.size()) return false;
    const int64_t left = static_cast<int64_t>(bytes_.size() - at_);
    const int64_t size = sizes_[piece_++ % sizes_.size()];
    *data = bytes_.data() + at_;
    *length = size < left ? size : left;
    // Advances by the length handed out, not the size asked for, so the position stops exactly at
    // the end of the vector.
    at_ += static_cast<size_t>(*length);
    return true;
  }

 private:
  const Bytes& bytes_;
  std::vector<int64_t> sizes_;
  size_t at_ = 0, piece_ = 0;
};

bool SamePixels(const ImageRecord& a, const ImageRecord& b) {
  // Comparing the sizes first keeps the loops below within both images. Both must be locked by the
  // caller, as the samples are read directly.
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return false;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x)
      for (int32_t c = 0; c < a.channels; ++c)
        if (Sample(a, x, y, c) != Sample(b, x, y, c)) return false;
  return true;
}

}  // namespace

// Data in pieces of any size give the image the joined data give, cropped or not. The
// wider rows let pieces of 17 to 256 bytes end inside a row, in each of the three
// places within a pixel, as a newsphoto's 256-byte records do.
TEST(RawImport, ChunkyPiecesBuildWhatTheJoinedDataBuild) {
  for (const int32_t w : {29, 101}) {
    const int32_t rows = 11;
    // At width 101 an RGB row has 303 bytes. Pieces of 256 end at bytes 256, 512 and 768, which
    // are 256, 209 and 162 bytes into their rows and so 1, 2 and 0 bytes into a pixel.
    const std::vector<std::vector<int64_t>> splits = {{1}, {2, 5}, {17}, {256}, {47, 256}, {3, 1, 300, 7}, {100000}};
    struct Crop {
      int32_t valid;
      double left, top, right, bottom;
    };
    for (int32_t components : {1, 3, 4}) {
      // Five bytes follow the last row; they belong to no pixel, and both builders have to accept
      // them.
      const Bytes data = Counting(static_cast<size_t>(w) * rows * components + 5);
      // The crops are none, one with a margin on each side, and the last row alone from column 0
      // to 28. That last one makes the builder pass over ten rows of pieces before it reaches a
      // pixel it keeps.
      for (const Crop& crop : {Crop{0, 0, 0, 0, 0}, Crop{1, 3, 2, 20, 9}, Crop{1, 0, 10, 29, 11}}) {
        auto init = [&](ImageRecord* r) {
          InitImageRecord(r);
          r->cropValid = crop.valid;
          r->cropLeft = crop.left, r->cropTop = crop.top, r->cropRight = crop.right, r->cropBottom = crop.bottom;
        };
        ImageRecord joined{};
        init(&joined);
        ASSERT_EQ(ImageFromChunkyBuffer(&joined, data.data(), static_cast<int64_t>(data.size()), 0, w, rows, components) &&
                      LockImageDib(&joined, 0),
                  1);
        for (const auto& sizes : splits) {
          // A new source for each build, because SplitBytes is used up by reading and cannot go
          // back to the start.
          SplitBytes pieces(data, sizes);
          ImageRecord image{};
          init(&image);
          ASSERT_EQ(ImageFromChunkyPieces(&image, &pieces, static_cast<int64_t>(data.size()), w, rows, components) &&
                        LockImageDib(&image, 0),
                    1)
              << components << " " << sizes.size();
          EXPECT_TRUE(SamePixels(image, joined)) << w << " " << components << " " << crop.left << " " << sizes.size();
          Release(&image);
        }
        Release(&joined);
      }
    }
  }
}

// A length short of the last byte refuses before any plane is had; pieces that end
// before the length promised refuse as well, and both leave the record alone.
TEST(RawImport, ChunkyPiecesShortOfTheLastByteRefuse) {
  const int32_t w = 10, rows = 4;
  const Bytes data = Counting(static_cast<size_t>(w) * rows * 3);
  const Bytes shortData(data.begin(), data.end() - 1);
  struct Case {
    const Bytes* bytes;
    int64_t length;
  };
  // The image needs 120 bytes. The first case promises 119; the second promises 120 but delivers
  // 119, which is 17 pieces of 7 and then the end; the third promises far more than it delivers.
  for (const Case& c : {Case{&data, static_cast<int64_t>(data.size()) - 1}, Case{&shortData, static_cast<int64_t>(data.size())},
                        Case{&shortData, 1 << 20}}) {
    SplitBytes pieces(*c.bytes, {7});
    ImageRecord image{};
    InitImageRecord(&image);
    // Counted before the build, so a block that was taken and not given back when the pieces ran
    // out shows as a difference.
    const int64_t blocks = GetGlobalBlockCount();
    EXPECT_EQ(ImageFromChunkyPieces(&image, &pieces, c.length, w, rows, 3), 0) << c.length;
    EXPECT_EQ(image.imageHandle, -1);
    EXPECT_EQ(image.kHandle, -1);
    EXPECT_EQ(GetGlobalBlockCount(), blocks);
  }
}

TEST(RowCopiers, ReadPlaneRowsTopFirstAndRefuseRowsWiderThanThePlane) {
  // A 1-channel plane of width 5 has rows of 8 bytes; the RGB rows are 15 bytes.
  const int32_t w = 5, rows = 3;
  // The padding is 0xEE, a value the pixels do not take, so a copier that walks 5 bytes a row
  // instead of 8 gives wrong samples.
  Bytes plane(8 * rows, 0xEE);
  for (int32_t memoryRow = 0; memoryRow < rows; ++memoryRow)
    for (int32_t x = 0; x < w; ++x) plane[memoryRow * 8 + x] = static_cast<uint8_t>(memoryRow * 10 + x);
  Bytes out(15 * rows, 0);
  ASSERT_EQ(CopyRowsToRgb(out.data(), plane.data(), w, rows, 1, w), 1);
  // The first row out is the last row in memory.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(out[c], 20);
  // Byte 14 ends the first row out, from pixel 4 of memory row 2, which is 24. Byte 15 starts the
  // second row, 10, and byte 44 is the last of all, from pixel 4 of memory row 0.
  EXPECT_EQ(out[14], 24);
  EXPECT_EQ(out[15], 10);
  EXPECT_EQ(out[44], 4);
  // Six samples would still fit in the 8-byte row, so the refusal has to come from the plane's
  // width and not from its stride.
  EXPECT_EQ(CopyRowsToRgb(out.data(), plane.data(), w, rows, 1, w + 1), 0);
  Bytes first(5 * rows, 0);
  Bytes rgbPlane(16 * 2, 0);
  // Only the first byte of each triple is set, so a copier that took another channel would return
  // 0.
  for (int32_t x = 0; x < 5; ++x) rgbPlane[16 + 3 * x] = static_cast<uint8_t>(50 + x);  // top row in memory row 1
  ASSERT_EQ(CopyFirstChannelRows(first.data(), rgbPlane.data(), 5, 2, 3, 5), 1);
  EXPECT_EQ(first[0], 50);
  EXPECT_EQ(first[4], 54);
  EXPECT_EQ(CopyFirstChannelRows(first.data(), rgbPlane.data(), 5, 2, 3, 6), 0);
}
