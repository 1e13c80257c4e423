// Filters of Lab images applied to lightness and the two colour channels apart (blur,
// dust filter, unsharp mask as the channel's Lab filter set asks), and three small
// whole-image passes over 3-byte pixels: the Lab colour channels between their signed
// and offset forms, and the exchange of the first and third byte of every pixel.
#pragma once
#include <cstdint>

#include "base/channel_record.h"
#include "image_record.h"

// Blur amounts are cut to this (at most 200 blur passes), as are unsharp-mask radii.
constexpr double kLabBlurMax = 100;

// The channel's Lab filter set on a 3-channel image (b, a, L bytes; a and b signed):
// lightness blurred, dust-filtered and sharpened, then a and b blurred, then a and b
// dust-filtered, each in a working plane of one byte per pixel. Amounts and radii that
// are not finite or below 0 count as 0. 1, or 0 for an image that is not 3-channel
// (left unchanged).
int ApplyLabFilters(ImageRecord* image, const LabFilterSet* settings);

// With the image's Lab flag set, adds 128 (modulo 256) to the b and a bytes of every
// pixel; otherwise nothing. Before resampling a and b go to their offset form so that
// they are interpolated as 0..255, and back after it; the two are the same operation.
// Both answer 1.
int FlipLabChromaOffset(ImageRecord* image);
int RestoreLabChromaOffset(ImageRecord* image);

// A 3-channel image gets the first and third byte of every pixel exchanged; others are
// left alone. 1.
int SwapRedBlue(ImageRecord* image);
