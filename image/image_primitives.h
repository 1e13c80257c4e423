// Pixel-level building blocks under the image operations: resampling a record, lookup
// tables, RGB to grey, sampled histograms, 3 x 3 blurs and the unsharp-mask step with an
// edge threshold. They work on plane rows as stored (bottom-up, padded to 4 bytes);
// "row" means a row in memory order.
#pragma once
#include <cstdint>

#include "image_record.h"

// Resampling through the streaming resampler: the cubic method, or the fast one.
int ResizeImage(ImageRecord* image, int32_t width, int32_t height);
int ResizeImageInto(const ImageRecord* source, ImageRecord* destination, int32_t width, int32_t height);
// 1, or 0 with the source unchanged and nothing left in the destination.
int ResampleImage(const ImageRecord* source, ImageRecord* destination, int32_t width, int32_t height, int fast);

void ApplyLut(uint8_t* bits, int32_t width, int32_t height, int32_t channels, const uint8_t* table);
// 1 channel: table A; 3 channels: byte 0 through C, byte 1 through B, byte 2 through A.
void ApplyChannelLuts(uint8_t* bits, int32_t width, int32_t height, int32_t channels, const uint8_t* tableA,
                      const uint8_t* tableB, const uint8_t* tableC);
// Grey = (30 R + 59 G + 11 B) / 100 of a 3-channel plane into a 1-channel plane; B, G,
// R (bytes 0, 1, 2) pass through their tables when all three are given.
int RgbRowsToGrey(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
                  const uint8_t* blueTable, const uint8_t* greenTable, const uint8_t* redTable);
// Every second row and column inside a 5 % border: counts[0] red (or grey, or L),
// counts[1] green, counts[2] blue; the sampled pixels are added to *samples.
void ComputeHistograms(const ImageRecord* image, uint32_t counts[4][256], uint32_t* samples);

void Blur3x3(uint8_t* bits, int32_t width, int32_t height, int32_t channels);
// Strength 0..100 (clamped); 100 is Blur3x3.
void WeightedBlur3x3(uint8_t* bits, int32_t width, int32_t height, int32_t channels, int32_t strength);
// Sharpens `rowCount` rows starting at `rows` against the same rows of `blurred` (both
// planes of `width` and `channels`). With a threshold above 0 the rows above the first
// and below the last are read, so they must exist.
void SharpenWithThreshold(uint8_t* rows, const uint8_t* blurred, int32_t amount, int32_t threshold, int32_t width,
                          int32_t rowCount, int32_t channels, int lOnly);
void SharpenWithThresholdAllChannels(uint8_t* rows, const uint8_t* blurred, int32_t amount, int32_t threshold,
                                     int32_t width, int32_t rowCount, int32_t channels);
int UnsharpMask(uint8_t* bits, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t amount, int32_t radius,
                int32_t threshold);

// Rows of the sharpening bands: as many as 5,000,000 bytes hold, at least 3.
int32_t SharpenBandRows(int64_t rowBytes);
