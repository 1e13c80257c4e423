/*
 * Exercises the life of an image record: creating, locking, copying, cropping and freeing its
 * library bitmaps, plus the stream callbacks used for loading and saving in memory. A record holds
 * a handle and a pixel pointer for the main plane, and a second pair for K when it has four
 * channels. Pixel pointers are usable only while the block is locked, so locks and unlocks have to
 * balance. Most tests that create images begin with a NoLeaks guard, which compares the library's
 * image and block counts at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/image_block.h"
#include "base/memory.h"
#include "image/image_operations.h"
#include "image/library_access.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

// Counters of library images and image blocks before a test, checked after it.
struct NoLeaks {
  // Both counts are taken at construction. Declared first in a test, the guard is destroyed last,
  // and it also runs when an ASSERT leaves the test early.
  int images = LibCountImages();
  int64_t blocks = GetGlobalBlockCount();
  ~NoLeaks() {
    EXPECT_EQ(LibCountImages(), images);
    EXPECT_EQ(GetGlobalBlockCount(), blocks);
  }
};

// Returns a copy, so the header can be read after the lock is given back and the lock count is
// unchanged.
DibHeader HeaderOf(void* memory) {
  DibHeader h;
  std::memcpy(&h, LockImageBlock(memory), sizeof h);
  UnlockImageBlock(memory);
  return h;
}

}  // namespace

TEST(ImageRecordInit, ClearsPlanesAndCropButKeepsKindSizeAndCarriers) {
  ImageRecord r{};
  // Filling the record with 0x5A makes a field that was not cleared stand out. The carrier pointer
  // is only compared and never followed.
  std::memset(&r, 0x5A, sizeof r);
  auto* carrier = reinterpret_cast<MetadataCarrier*>(&r);
  r.mainMetadata = carrier;
  r.fileKind = 41, r.width = 7, r.channels = 3, r.referenceWidth = 9;
  InitImageRecord(&r);
  EXPECT_EQ(r.imageHandle, -1);
  EXPECT_EQ(r.kHandle, -1);
  EXPECT_EQ(r.imageBits, nullptr);
  EXPECT_EQ(r.resolution, 0);
  EXPECT_EQ(r.cropValid, 0);
  EXPECT_EQ(r.cropRight, 0);
  EXPECT_EQ(r.jpegCopy.data, nullptr);
  EXPECT_EQ(r.trailerMonitorData.length, 0u);
  EXPECT_EQ(r.fileKind, 41);
  EXPECT_EQ(r.width, 7);
  EXPECT_EQ(r.referenceWidth, 9);
  EXPECT_EQ(r.mainMetadata, carrier);
}

TEST(CreateImageDib, RowsArePaddedToFourBytes) {
  NoLeaks check;
  struct Case {
    int32_t width, channels;
    size_t rowBytes;
  };
  for (const Case& c : {Case{1, 3, 4}, Case{21846, 3, 65540}, Case{5, 1, 8}, Case{4, 1, 4}}) {
    uint8_t* bits = nullptr;
    void* memory = nullptr;
    const int32_t handle = CreateImageDib(&bits, &memory, c.width, 2, c.channels);
    ASSERT_GE(handle, 0);
    const DibHeader h = HeaderOf(memory);
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.bitCount, 8 * c.channels);
    // The field holds dots per inch in memory, despite its name; the conversion to metres shows
    // only in written files.
    EXPECT_EQ(h.xPelsPerMeter, 72);
    const size_t palette = c.channels == 1 ? 1024 : 0;
    // Three channels at width 21846 make 65538 bytes, padded to 65540, which no longer fits in 16
    // bits. Only the 8-bit bitmap carries a 1024-byte palette between header and pixels.
    EXPECT_GE(GetImageBlockSize(memory), 40 + palette + 2 * c.rowBytes);
    EXPECT_EQ(bits, static_cast<uint8_t*>(LockImageBlock(memory)) + 40 + palette);
    // One unlock answers the lock taken in the check above, the other the lock the block still has
    // from its creation.
    UnlockImageBlock(memory);
    UnlockImageBlock(memory);
    LibDeleteImage(handle);
  }
}

TEST(CreateImageDib, RefusesSizesAndChannelsItCannotHold) {
  NoLeaks check;
  struct Case {
    int32_t width, height, channels;
  };
  // A header claiming 60,000 x 60,000 fails that image only.
  for (const Case& c : {Case{0, 5, 1}, Case{5, -1, 3}, Case{60000, 60000, 1}, Case{60000, 60000, 3},
                        Case{46341, 46341, 1}, Case{5, 5, 4}, Case{5, 5, 2}}) {
    uint8_t* bits = reinterpret_cast<uint8_t*>(1);
    void* memory = reinterpret_cast<void*>(1);
    // 46341 * 46341 is 2147488281, just above the signed 32-bit limit of 2147483647, so the size
    // must be computed in a wider type before it is judged. The outputs start as 1 to show that
    // they are set to null.
    EXPECT_EQ(CreateImageDib(&bits, &memory, c.width, c.height, c.channels), -1) << c.width << "x" << c.height;
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(memory, nullptr);
  }
  ImageRecord r{};
  EXPECT_EQ(CreateImage(&r, 60000, 60000, 4), 0);
  // The record started with handle 0, so -1 must have been written by the failed call.
  EXPECT_EQ(r.imageHandle, -1);
}

TEST(CreateImage, CmykHasAColourPlaneAndAGreyKPlane) {
  NoLeaks check;
  ImageRecord r{};
  ASSERT_EQ(CreateImage(&r, 10, 4, 4), 1);
  EXPECT_EQ(r.channels, 4);
  int w, h, bits;
  ASSERT_NE(LibGetDib(r.imageHandle, &w, &h, &bits), nullptr);
  EXPECT_EQ(bits, 24);
  void* k = LibGetDib(r.kHandle, &w, &h, &bits);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(bits, 8);
  auto* base = static_cast<uint8_t*>(LockImageBlock(k));
  // The K pixels follow 40 header bytes and 1024 palette bytes.
  EXPECT_EQ(r.kBits, base + 1064);
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(base[40 + 4 * i] == i && base[41 + 4 * i] == i && base[42 + 4 * i] == i);
  UnlockImageBlock(k);
  FreeImage(&r);
  EXPECT_EQ(r.imageHandle, -1);
  EXPECT_EQ(r.kHandle, -1);
}

TEST(LockImageDib, PromotesAColourPaletteAndKeepsAGreyOne) {
  NoLeaks check;
  for (bool colour : {true, false}) {
    ImageRecord r{};
    ASSERT_EQ(CreateImage(&r, 6, 3, 1), 1);
    uint8_t palette[1024];
    ASSERT_EQ(LibGetPalette(r.imageHandle, palette), 1);
    // Entries are stored blue, green, red, so offset 2 is red. One entry with unequal parts is
    // enough to make the palette a colour one, and index 9 then expands to 200, 9, 9.
    if (colour) palette[4 * 9 + 2] = 200;  // entry 9 gets more red
    LibSetPalette(r.imageHandle, palette);
    std::memset(r.imageBits, 9, 8 * 3);
    ASSERT_EQ(LockImageDib(&r, 1), 1);
    EXPECT_EQ(r.channels, colour ? 3 : 1);
    uint8_t rgb[3];
    Rgb(r, 2, 1, rgb);
    EXPECT_EQ(rgb[0], colour ? 200 : 9);
    EXPECT_EQ(rgb[1], 9);
    Release(&r);
  }
}

TEST(LockImageDib, AResolutionOfZeroReadsAs72) {
  NoLeaks check;
  ImageRecord r{};
  ASSERT_EQ(CreateImage(&r, 4, 4, 3), 1);
  auto* h = static_cast<DibHeader*>(LockImageBlock(r.imageMemory));
  h->xPelsPerMeter = h->yPelsPerMeter = 0;
  UnlockImageBlock(r.imageMemory);
  r.resolution = 0;
  ASSERT_EQ(LockImageDib(&r, 1), 1);
  EXPECT_EQ(r.resolution, 72);
  EXPECT_EQ(HeaderOf(r.imageMemory).xPelsPerMeter, 72);
  // Storing rounds to the nearest whole number, so 299.6 becomes 300.
  r.resolution = 299.6;
  StoreResolutionInDib(&r);
  EXPECT_EQ(HeaderOf(r.imageMemory).xPelsPerMeter, 300);
  Release(&r);
}

TEST(LockImageDib, RefusesBitmapsOfOtherDepths) {
  NoLeaks check;
  ImageRecord r{};
  ASSERT_EQ(CreateImage(&r, 16, 4, 1), 1);
  UnlockImageDib(&r);
  // The reduction keeps the handle but changes the depth to one bit, so the record now refers to a
  // bitmap it cannot lock.
  ASSERT_GE(LibReduceTo1Bit(r.imageHandle), 0);
  EXPECT_EQ(LockImageDib(&r, 1), 0);
  EXPECT_EQ(r.imageBits, nullptr);
  FreeImage(&r);
}

TEST(CopyImage, HasItsOwnPixelsButSharesCarriersAndDataBlocks) {
  NoLeaks check;
  ImageRecord source = MakeImage(7, 5, 4, [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x + 10 * y + 50 * c); });
  int carrier = 0;
  source.mainMetadata = reinterpret_cast<MetadataCarrier*>(&carrier);
  uint8_t clip[3] = {1, 2, 3};
  source.clipCode = ImageDataBlock{clip, 3};
  source.resolution = 254;
  ImageRecord copy{};
  ASSERT_EQ(CopyImage(&copy, &source), 1);
  EXPECT_EQ(copy.mainMetadata, source.mainMetadata);
  // Both records now point at the same array, so it has to outlive them both.
  EXPECT_EQ(copy.clipCode.data, clip);
  EXPECT_EQ(copy.resolution, 254);
  EXPECT_NE(copy.imageHandle, source.imageHandle);
  EXPECT_NE(copy.imageBits, source.imageBits);
  EXPECT_EQ(copy.channels, 4);
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(Sample(copy, 6, 4, c), Sample(source, 6, 4, c));
  source.clipCode = ImageDataBlock{nullptr, 0};
  FreeImage(&copy);
  FreeImage(&source);
}

TEST(CreateLike, GivesBlankPlanesOfTheSourceSize) {
  NoLeaks check;
  ImageRecord source = MakeUniform(9, 4, 3, 1);
  source.resolution = 150;
  ImageRecord grey{}, rgb{}, cmyk{};
  ASSERT_EQ(CreateGreyImageLike(&grey, &source), 1);
  ASSERT_EQ(CreateRgbImageLike(&rgb, &source), 1);
  ASSERT_EQ(CreateCmykImageLike(&cmyk, &source), 1);
  EXPECT_EQ(grey.channels, 1);
  EXPECT_EQ(grey.kHandle, -1);
  EXPECT_EQ(rgb.channels, 3);
  EXPECT_EQ(cmyk.channels, 4);
  // The K plane comes from the requested kind, as the source has only three channels.
  EXPECT_GE(cmyk.kHandle, 0);
  for (ImageRecord* r : {&grey, &rgb, &cmyk}) {
    EXPECT_EQ(r->width, 9);
    EXPECT_EQ(r->height, 4);
    EXPECT_EQ(r->resolution, 150);
    FreeImage(r);
  }
  FreeImage(&source);
}

TEST(StreamCallbacks, ReadAndSeekStayInsideTheSource) {
  const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  LibraryStreamState s{};
  s.memory = data;
  s.length = 10;
  EXPECT_EQ(StreamSeek(&s, 3, 2), 13);  // end + offset
  uint8_t out[8];
  EXPECT_EQ(StreamReadMemory(&s, out, 8), 0);
  EXPECT_EQ(StreamSeek(&s, -100, 1), 0);  // before the start lands at 0
  EXPECT_EQ(StreamSeek(&s, 7, 0), 7);
  EXPECT_EQ(StreamReadMemory(&s, out, 8), 3);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(StreamSeek(&s, 5, 9), 10);  // another origin leaves the position
  s.baseOffset = 4;
  EXPECT_EQ(StreamSeek(&s, 1, 0), 5);
  // Position 5 plus INT64_MAX would overflow, so the sum stops at the largest value and the next
  // read finds nothing.
  EXPECT_EQ(StreamSeek(&s, INT64_MAX, 1), INT64_MAX);
  EXPECT_EQ(StreamReadMemory(&s, out, 8), 0);
}

TEST(StreamCallbacks, WritesStopAtTheCapacity) {
  uint8_t sink[6] = {};
  LibraryStreamState s{};
  s.sink = sink;
  s.capacity = 6;
  const uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(StreamWriteMemory(&s, bytes, 4), 4);
  EXPECT_EQ(StreamWriteMemory(&s, bytes, 4), 2);
  EXPECT_EQ(StreamWriteMemory(&s, bytes, 4), 0);
  EXPECT_EQ(StreamSeek(&s, 100, 1), 106);
  EXPECT_EQ(StreamWriteMemory(&s, bytes, 4), 0);  // far past the capacity: nothing, never negative
  EXPECT_EQ(StreamSeek(&s, -1, 2), 5);            // end of a sink: the highest position written
  // The second write had room for two of its four bytes, so the last place holds its second byte.
  EXPECT_EQ(sink[5], 2);
}

TEST(LibrarySaves, ASaveThatDoesNotFitCountsAsFailed) {
  NoLeaks check;
  ImageRecord r = MakeUniform(40, 40, 3, 200);
  uint8_t small[100];
  EXPECT_EQ(SaveLibraryImageToMemory(&r, small, sizeof small, 1), 0);
  Bytes room(40 * 40 * 3 + 1000);
  const int64_t bytes = SaveLibraryImageToMemory(&r, room.data(), static_cast<int64_t>(room.size()), 1);
  // A row of 40 RGB pixels is 120 bytes and needs no padding. The headers add 14 + 40 bytes,
  // giving 4854.
  EXPECT_EQ(bytes, 54 + 40 * 40 * 3);
  const int32_t back = LoadLibraryImageFromMemory(room.data(), bytes);
  ASSERT_GE(back, 0);
  LibDeleteImage(back);
  FreeImage(&r);
}

TEST(CropLibraryImage, KeepsTheOldImageWhenTheCropFails) {
  NoLeaks check;
  ImageRecord r = MakeUniform(20, 10, 1, 5);
  UnlockImageDib(&r);
  EXPECT_EQ(CropLibraryImage(r.imageHandle, 15, 0, 20, 10, 10, 10, 1), -1);  // runs past the right edge
  int w = 0, h = 0, bits = 0;
  ASSERT_NE(LibGetDib(r.imageHandle, &w, &h, &bits), nullptr);
  EXPECT_EQ(w, 20);
  // Success gives up the old handle: columns 5 to 14 and rows 2 to 7 fit, the old image is
  // deleted, and the caller owns the returned one. After -1 the old handle remains the caller's.
  const int32_t cropped = CropLibraryImage(r.imageHandle, 5, 2, 20, 10, 10, 6, 1);
  ASSERT_GE(cropped, 0);
  EXPECT_EQ(LibGetDib(r.imageHandle, &w, &h, &bits), nullptr);  // the old image is gone
  ASSERT_NE(LibGetDib(cropped, &w, &h, &bits), nullptr);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 6);
  LibDeleteImage(cropped);
}
