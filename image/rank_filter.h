// The dust-and-scratches filter: every sample is compared with a high or a low rank of
// its square neighbourhood and replaced by that rank value only when it lies beyond it
// by at least a threshold, so isolated specks go and the rest of the picture keeps its
// detail. A sliding 256-bin histogram walked along serpentine rows costs O(w) updates
// per sample for a w x w window.
#pragma once
#include <cstdint>

#include "image_record.h"

// Pass bits of RankFilter.
constexpr int32_t kRankBrightPass = 1;  // removes specks brighter than their surroundings
constexpr int32_t kRankDarkPass = 2;    // removes darker specks

// The radius is cut to this, so the window is at most 29 x 29.
constexpr double kRankMaxRadius = 14;

// Filters `pixels`, a plane of `rows` rows of `width` pixels of `channels` bytes with
// rows padded to 4 bytes, each channel on its own (with `skipToThird` only from the
// third byte of each pixel on, the L of a Lab image). The window is w x w with
// w = 2 x round(radius) + 1; percent 0..100 picks the rank (bright pass: w² - 1 -
// percent x w² / 100, dark pass: percent x w² / 100) and the threshold is taken in
// 0..255. With both passes the bright pass runs first and the dark pass works on its
// result. Rows h to rows - h - 1 and columns h + 1 to width - h - 1 are filtered
// (h = (w - 1) / 2); the rest keeps its values.
//
// 1 when done, also when nothing is to be done: a radius below 0.5 or not finite, an
// image narrower than w + 1 or lower than w, no pass. 0 for no plane (null pixels, a
// side below 0, channels outside 1..4).
int RankFilter(uint8_t* pixels, int32_t width, int32_t rows, int32_t channels, double radius, int32_t threshold,
               int32_t percent, int32_t passes, int skipToThird);

// The channel's dust filter on an image: RankFilter over its channels (the L channel
// only for a Lab image) at percent 15, the bright pass for bright specks and the dark
// pass for dark ones. 1, or 0 for a CMYK or empty image or when neither kind is asked
// for (the image unchanged).
int ApplyRankFilter(ImageRecord* image, int32_t radius, int32_t threshold, int removeDark, int removeBright);
