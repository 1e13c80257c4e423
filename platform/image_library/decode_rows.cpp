/*
 * Each function turns one row of 8-bit samples into bitmap order, blue first or a single grey
 * byte, moving `step` bytes per source pixel so that surplus samples are skipped.
 */
#include "decode.h"

void CmykRowToBgr(const uint8_t* cmyk, int step, int32_t width, uint8_t* bgr) {
  for (int32_t x = 0; x < width; ++x, cmyk += step, bgr += 3) {
    // Black scales what the other inks leave: cyan 55 with black 155 gives (255 - 55) * 100 / 255
    // = 78 for red.
    const unsigned k = 255u - cmyk[3];
    bgr[2] = static_cast<uint8_t>((255u - cmyk[0]) * k / 255u);
    bgr[1] = static_cast<uint8_t>((255u - cmyk[1]) * k / 255u);
    bgr[0] = static_cast<uint8_t>((255u - cmyk[2]) * k / 255u);
  }
}

void RgbRowToBgr(const uint8_t* rgb, int step, int32_t width, uint8_t* bgr) {
  for (int32_t x = 0; x < width; ++x, rgb += step, bgr += 3) {
    bgr[0] = rgb[2];
    bgr[1] = rgb[1];
    bgr[2] = rgb[0];
  }
}

void RgbaRowToBgr(const uint8_t* rgba, int step, int32_t width, uint8_t* bgr) {
  for (int32_t x = 0; x < width; ++x, rgba += step, bgr += 3) {
    bgr[0] = OverWhite(rgba[2], rgba[3]);
    bgr[1] = OverWhite(rgba[1], rgba[3]);
    bgr[2] = OverWhite(rgba[0], rgba[3]);
  }
}

void GreyRowToGrey(const uint8_t* grey, int step, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x, grey += step) out[x] = *grey;
}

void GreyAlphaRowToGrey(const uint8_t* grey, int step, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x, grey += step) out[x] = OverWhite(grey[0], grey[1]);
}
