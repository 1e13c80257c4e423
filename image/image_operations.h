// Operations on an image record: geometry, colour form, levels and histogram limits,
// sharpening, row access and assembling images from planes. They work in place on the
// locked planes. An operation that replaces a plane deletes the old library image and
// locks the new one; when the library fails, the operation answers 0 with the record on
// its old planes, or empty (handles -1, bits null, size 0) when they are gone too.
// Operations on an empty record answer 0.
#pragma once
#include <cstdint>

#include "image_record.h"

// Geometry.
// Turns by the crop angle, else the rotation field (clockwise degrees); 0 when there is
// nothing to turn or the turn failed.
int RotateImageByRecord(ImageRecord* image);
int RotateImage(ImageRecord* image, double degrees);
// 1 cropped, 0 when the rectangle is the whole image, -1 on failure (old planes kept).
int CropImageToRect(ImageRecord* image);
int MakeFittedCopy(const ImageRecord* source, ImageRecord* destination, int32_t box);
int MakeFittedCopyFast(const ImageRecord* source, ImageRecord* destination, int32_t box);
int FitImageInBox(ImageRecord* image, int32_t box);
// The size of a W x H image fitted into a square box B.
void FittedSize(int32_t width, int32_t height, int32_t box, int32_t* fittedWidth, int32_t* fittedHeight);
// MulDiv: a x b / c with a 64-bit product, rounded to nearest; -1 when c is 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);
int ResampleToDpi(ImageRecord* image, int32_t dpi);
// The sizes ResampleToDpi goes through: the quarter-size step (0 x 0 when none) and the
// new size; false when the resolutions are not positive and finite or the new size
// lies outside 1..32,000.
bool PlanDpiResample(int32_t width, int32_t height, double oldDpi, int32_t dpi, int32_t* stepWidth,
                     int32_t* stepHeight, int32_t* newWidth, int32_t* newHeight);
int SetImageResolution(ImageRecord* image, double dpi);

// Colour form.
int ConvertImageRgbToGrey(ImageRecord* image, const uint8_t* blueTable, const uint8_t* greenTable,
                          const uint8_t* redTable);
int ConvertGreyToRgb(ImageRecord* image);
int ConvertRgbToCubePalette(ImageRecord* image);
int ConvertRgbToIndexed(ImageRecord* image, int noDither, int webPalette);
// The 256-entry web palette (blue, green, red, 0 per entry).
const uint8_t* WebPalette();

// Levels and histogram limits (CMYK images are refused with 0).
int AutoLevels(ImageRecord* image, double blackClip, double whiteClip, int common);
int AutoLevelsCommon(ImageRecord* image, double blackClip, double whiteClip);
// The levels table of one histogram of `samples` samples; identity when the clips leave
// the white point not above the black point.
void BuildLevelsTable(const uint32_t histogram[256], uint32_t samples, double blackClip, double whiteClip,
                      uint8_t table[256]);
// The black and white points of one histogram.
void FindLevelPoints(const uint32_t histogram[256], uint32_t samples, double blackClip, double whiteClip,
                     int* black, int* white);
// The limit test of CheckHistogramLimits over one histogram of n samples (64-bit).
int EvaluateHistogramLimits(const uint64_t histogram[256], uint64_t samples, int32_t limit1, int32_t level1,
                            int32_t limit2, int32_t level2, int32_t limit3, int32_t level3, int32_t limit4,
                            int32_t level4, uint32_t percentages[4]);
int CheckHistogramLimits(ImageRecord* image, int32_t limit1, int32_t level1, int32_t limit2, int32_t level2,
                         int32_t limit3, int32_t level3, int32_t limit4, int32_t level4, int32_t ignored,
                         uint32_t percentages[4]);

// Sharpening.
int SharpenImage(ImageRecord* image, int32_t amount, int32_t radius, int32_t threshold);

// Rows and composition.
void SetImageRowCursor(ImageRecord* image, int32_t row);
// Tight rows top-down from the cursor (CMYK: C, M, Y, K per pixel). 0 when a row would
// lie past the bottom (the rows before it are copied, the cursor stays).
int ReadImageRows(ImageRecord* image, uint8_t* buffer, int32_t count);
int WriteImageRows(ImageRecord* image, const uint8_t* rows, int32_t count);
// A new 3-channel library image (unlocked) of the smallest common size: red from the
// first, green from the second, blue from the third 1-channel image; -1 on failure.
int32_t MergeRgbPlanes(const ImageRecord* first, const ImageRecord* second, const ImageRecord* third);
// New main and K planes of the smallest size of all four plates; the destination takes
// them (4 channels). The main plane's handle, or -1.
int32_t MergeCmykPlanes(ImageRecord* destination, const ImageRecord* c, const ImageRecord* m, const ImageRecord* y,
                        const ImageRecord* k);
// Joins `other` beside (side flag) or below the image, at most `limit` pixels or rows
// of it; 1- and 3-channel images of the same channel count only. Rows or columns the
// other lacks are white. The record takes the new plane; its handle, or -1.
int32_t AppendImage(ImageRecord* image, const ImageRecord* other, int32_t limit, int side);
// Copies `other` into the image at column x and row y (from the top left), clipped to
// both; the rows copied (0 for different channel counts).
int32_t PasteImage(ImageRecord* image, const ImageRecord* other, int32_t x, int32_t y);
// Every pixel whose mask byte (width x height, rows top-down) is non-zero becomes white.
int WhitenByMask(ImageRecord* image, const uint8_t* mask);

// Shared by the operations: makes the record empty (planes released, size 0).
void MakeImageEmpty(ImageRecord* image);
