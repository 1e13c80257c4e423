// Files made by ImageMagick (tests/image/make_image_fixtures.sh) load with the right
// size, channels and pixels; the same files cut at 60 % fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image/image_diagnostics.h"
#include "image/image_loading.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

namespace {

struct Fixture {
  const char* file;
  int32_t channels;
  const char* reference;  // raw pixels of the same picture: RGB, or grey for ".grey"
  int tolerance;          // 0, or 1 where ImageMagick converted colours its own way
  // Compared with image.resolution for exact equality. The GIF rows expect 72 and the others 300.
  double dpi;
};

// Each row runs through both tests, so a new row needs the file, its "cut_" copy and the reference
// in the fixture folder.
const Fixture kFixtures[] = {
    {"tiff_lzw.tif", 3, "base.rgb", 0, 300},          {"tiff_tiled.tif", 3, "base.rgb", 0, 300},
    {"tiff_16bit.tif", 3, "base.rgb", 0, 300},        {"tiff_palette.tif", 3, "base.rgb", 0, 300},
    {"tiff_grey.tif", 1, "base.grey", 0, 300},        {"tiff_planar.tif", 3, "base.rgb", 0, 300},
    {"tiff_cmyk.tif", 3, "tiff_cmyk.rgb", 1, 300},    {"png_rgb.png", 3, "base.rgb", 0, 300},
    {"png_48bit.png", 3, "base.rgb", 0, 300},         {"png_palette.png", 3, "base.rgb", 0, 300},
    {"png_alpha.png", 3, "png_alpha.rgb", 1, 300},    {"gif_plain.gif", 3, "base.rgb", 0, 72},
    {"gif_interlaced.gif", 3, "base.rgb", 0, 72},     {"bmp_24bit.bmp", 3, "base.rgb", 0, 300},
    {"bmp_8bit.bmp", 3, "base.rgb", 0, 300},          {"psd_rle.psd", 3, "base.rgb", 0, 300},
    {"psd_grey.psd", 1, "base.grey", 0, 300},         {"jpeg_rgb.jpg", 3, "jpeg_rgb.rgb", 0, 300},
};

class MadeByImageMagick : public testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    folder_ = FixtureFolder();
    // A skip in SetUp also keeps the test body from running, so the tests may take folder_ as set.
    if (folder_.empty()) GTEST_SKIP() << "PLATEWELL_IMAGE_FIXTURES not set";
  }
  std::string folder_;
};

}  // namespace

TEST_P(MadeByImageMagick, LoadsWithItsPixels) {
  const Fixture& f = GetParam();
  const std::string path = JoinPath(folder_, f.file);
  ImageRecord image{};
  // The load has to succeed before the record is read, hence ASSERT and not EXPECT.
  ASSERT_EQ(LoadImage(&image, path.c_str(), 0, 0, nullptr, 1, 0, 0), 1) << GetImageDiagnosticText();
  EXPECT_EQ(image.width, 96);
  EXPECT_EQ(image.height, 72);
  EXPECT_EQ(image.channels, f.channels);
  EXPECT_EQ(image.resolution, f.dpi) << f.file;
  const Bytes reference = ReadFileBytes(JoinPath(folder_, f.reference));
  // One byte per pixel for a ".grey" reference, otherwise three. This also decides how many of the
  // three values from Rgb are compared.
  const int32_t perPixel = std::string(f.reference).find(".grey") != std::string::npos ? 1 : 3;
  // 96 * 72 * 3 is 20736 bytes for RGB and 6912 for grey. The loop below indexes the reference
  // without further checks, so a wrong size must stop here.
  ASSERT_EQ(reference.size(), static_cast<size_t>(96 * 72 * perPixel));
  int wrong = 0;
  for (int32_t y = 0; y < 72 && image.imageBits; ++y)
    for (int32_t x = 0; x < 96; ++x) {
      uint8_t rgb[3];
      Rgb(image, x, y, rgb);
      for (int32_t c = 0; c < perPixel; ++c) {
        // Each sample outside the tolerance adds 1, so a bad file gives one failure with a count
        // instead of thousands of messages.
        wrong += std::abs(rgb[c] - reference[(y * 96 + x) * perPixel + c]) > f.tolerance;
      }
    }
  EXPECT_EQ(wrong, 0) << f.file;
  Release(&image);
}

TEST_P(MadeByImageMagick, FailsWhenCut) {
  const Fixture& f = GetParam();
  const std::string path = JoinPath(folder_, std::string("cut_") + f.file);
  // Taken before the load, to show below that a failed load leaves no image behind.
  const int images = LibCountImages();
  ImageRecord image{};
  // Text left by an earlier load could otherwise satisfy the check of the prefix below.
  ClearImageDiagnosticText();
  EXPECT_EQ(LoadImage(&image, path.c_str(), 0, 0, nullptr, 1, 0, 0), 0) << f.file;
  EXPECT_EQ(image.imageHandle, -1);
  // rfind from position 0 can only match at the start, so 0 means the text begins with this
  // prefix.
  EXPECT_EQ(std::string(GetImageDiagnosticText()).rfind("IMG Failed -", 0), 0u) << f.file;
  EXPECT_EQ(LibCountImages(), images);
  Release(&image);
  // The same cut file goes straight to the library, without LoadImage around it.
  const int handle = LibLoadFile(path.c_str());
  EXPECT_EQ(handle, -1);
  if (handle >= 0) LibDeleteImage(handle);
}

INSTANTIATE_TEST_SUITE_P(Files, MadeByImageMagick, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) {
                           std::string name = info.param.file;
                           // GoogleTest accepts only letters, digits and underscores here, so
                           // "tiff_lzw.tif" becomes "tiff_lzw_tif". The names must still differ
                           // after this change.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
