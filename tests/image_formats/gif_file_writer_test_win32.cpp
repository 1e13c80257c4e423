// The GIF writer over a real file record, through the buffered writer, and the entry
// the format services hand to image output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_record.h"
#include "gif_test_images.h"
#include "image/byte_sink.h"
#include "image/gif_writer.h"
#include "tests/support/temp_folder.h"

namespace {

struct Palette {
  uint8_t red[256], green[256], blue[256];
  Palette() { fixtures::GifTestPalette(red, green, blue); }
};

// Gives the expected bytes for the file tests: the same pixels and palette encoded into a memory
// sink, without transparency. A failed encode is reported by EXPECT, because ASSERT cannot be used
// in a function that returns a value.
std::string InMemory(const fixtures::GifTestImage& image, int interlace) {
  const Palette p;
  const std::vector<uint8_t> bits = fixtures::BottomUpBitmap(image);
  MemoryByteSink sink;
  EXPECT_EQ(EncodeGifToSink(&sink, bits.data(), image.width, image.height, p.red, p.green, p.blue, interlace, -1), 1);
  return std::string(reinterpret_cast<const char*>(sink.data()), static_cast<size_t>(sink.size()));
}

}  // namespace

TEST(GifFileWriter, WritesTheSameBytesAsInMemory) {
  TempFolder folder;
  const fixtures::GifTestImage image = fixtures::Photo(700, 300);  // more than one writer block
  const std::vector<uint8_t> bits = fixtures::BottomUpBitmap(image);
  const Palette p;
  FileRecord file{};
  const std::string path = folder / "photo.gif";
  ASSERT_EQ(CreateFileRecord(&file, path.c_str(), 0, 0), 1);
  EXPECT_EQ(EncodeGif(&file, bits.data(), image.width, image.height, p.red, p.green, p.blue, 0, -1), 1);
  // The record is closed before the file is read back, so the comparison sees the finished file.
  EXPECT_EQ(CloseFileRecord(&file), 1);
  EXPECT_EQ(ReadTestFile(path), InMemory(image, 0));
}

TEST(GifFileWriter, RefusedSidesLeaveTheFileEmpty) {
  TempFolder folder;
  // Eight bytes are far fewer than the 65536 pixels claimed below, so the test relies on the sides
  // being refused before any pixel is read.
  const std::vector<uint8_t> bits(8, 0);
  const Palette p;
  FileRecord file{};
  const std::string path = folder / "none.gif";
  ASSERT_EQ(CreateFileRecord(&file, path.c_str(), 0, 0), 1);
  EXPECT_EQ(EncodeGif(&file, bits.data(), 65536, 1, p.red, p.green, p.blue, 0, -1), 0);
  EXPECT_EQ(CloseFileRecord(&file), 1);
  // Creating the record has already made the file, so a refusal shows as an empty file rather than
  // a missing one.
  EXPECT_EQ(ReadTestFile(path), "");
}

TEST(GifFileWriter, ImageOutputEntryIsInterlacedWithoutTransparency) {
  const GifFileEncoder encode = GetGifFileEncoder();
  ASSERT_NE(encode, nullptr);
  TempFolder folder;
  // Ten rows put at least one row into each of the four interlace passes, so interlaced and plain
  // output differ in row order.
  const fixtures::GifTestImage image = fixtures::Stripes(5, 10);
  const std::vector<uint8_t> bits = fixtures::BottomUpBitmap(image);
  const Palette p;
  FileRecord file{};
  const std::string path = folder / "entry.gif";
  ASSERT_EQ(CreateFileRecord(&file, path.c_str(), 0, 0), 1);
  EXPECT_EQ(encode(&file, bits.data(), image.width, image.height, p.red, p.green, p.blue), 1);
  EXPECT_EQ(CloseFileRecord(&file), 1);
  // The entry takes no interlace or transparency argument. Equality with an encode that passes 1
  // and -1 shows which values it uses.
  EXPECT_EQ(ReadTestFile(path), InMemory(image, 1));
}
