// What the caption band tests of both builds share: an image with its caption in the
// IPTC, the band settings, logo files, pixel counts over the joined image, and the
// check that every plane and block made is freed again.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "image/caption_band.h"
#include "image/caption_band_drawing.h"
#include "image/metadata_carrier.h"
#include "image_test_support.h"
#include "platform/image_library/image_library.h"

// An IPTC block with one caption dataset 2:120.
inline Bytes CaptionIptc(const std::string& caption) {
  Bytes b = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04, 0x1C, 0x02, 0x78};
  AppendBe16(b, static_cast<uint32_t>(caption.size()));
  b.insert(b.end(), caption.begin(), caption.end());
  return b;
}

// A BMP of one colour (grey: the red value).
inline Bytes LogoBmp(int32_t width, int32_t height, int32_t channels, uint8_t r, uint8_t g, uint8_t b) {
  ImageRecord logo = MakeImage(width, height, channels, [=](int32_t, int32_t, int32_t c) {
    return channels == 1 ? r : c == 0 ? b : c == 1 ? g : r;
  });
  Bytes bmp = SaveAs(logo, 1);
  Release(&logo);
  return bmp;
}

inline void SetBandPath(char* field, const std::string& path) {
  std::memset(field, 0, 256);
  std::strncpy(field, path.c_str(), 255);
}

class CaptionBandFixture : public testing::Test {
 protected:
  // The derived fixture installs its drawing first.
  void SetUp() override {
    heap_ = GetHeapBlockCount();
    images_ = LibCountImages();
    InitMetadataCarrier(&carrier_, 0, nullptr);
    std::memset(&settings_, 0, sizeof settings_);
  }
  void TearDown() override {
    Release(&image_);
    FreeMetadataCarrier(&carrier_);
    SetCaptionBandDrawing(nullptr);
    EXPECT_EQ(LibCountImages(), images_);
    EXPECT_EQ(GetHeapBlockCount(), heap_);
  }
  void Make(int32_t width, int32_t height, int32_t channels, uint8_t value) {
    Release(&image_);
    image_ = MakeUniform(width, height, channels, value);
    image_.mainMetadata = &carrier_;
  }
  void Caption(const std::string& text) {
    const Bytes block = CaptionIptc(text);
    SetIptcBlock(&carrier_, block.data(), static_cast<int32_t>(block.size()));
  }
  void LeftLogo(const std::string& path) {
    settings_.leftLogoOn = 1;
    SetBandPath(settings_.leftLogoFile, path);
  }
  void BottomLogo(const std::string& path) {
    settings_.bottomLogoOn = 1;
    SetBandPath(settings_.bottomLogoFile, path);
  }
  // Pixels in [left, right) x [top, bottom) whose value (the third byte of 3-channel
  // pixels: red, or L) passes `test`.
  template <typename Test>
  int Count(int32_t left, int32_t top, int32_t right, int32_t bottom, Test test) const {
    int n = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) n += test(Sample(image_, x, y, image_.channels == 3 ? 2 : 0)) ? 1 : 0;
    return n;
  }
  int NotWhite(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    return Count(left, top, right, bottom, [](uint8_t v) { return v != 255; });
  }
  // Pixels of the rectangle that are not exactly this colour.
  int OtherThan(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g, uint8_t b) const {
    int n = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) {
        uint8_t rgb[3];
        Rgb(image_, x, y, rgb);
        n += rgb[0] == r && rgb[1] == g && rgb[2] == b ? 0 : 1;
      }
    return n;
  }
  // Pixels of the rectangle whose first two bytes (b and a of Lab) are not 0.
  int Chroma(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int n = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) n += Sample(image_, x, y, 0) != 0 || Sample(image_, x, y, 1) != 0;
    return n;
  }

  int64_t heap_ = 0;
  int images_ = 0;
  MetadataCarrier carrier_;
  CaptionBandSettings settings_;
  ImageRecord image_{};
};
