// Clipping paths of images: the path data of a Photoshop path resource (26-byte
// records, big-endian, points as 8.24 fractions of the image height and width from the
// top left) re-mapped after a crop, turned into PostScript clip code for EPS and DCS
// output, and rasterised into a mask for the previews. GetClippingPathData and
// SetClippingPathData (photoshop_resources.h) take the data out of and back into the
// carrier; WhitenByMask (image_operations.h) whitens an image outside a mask.
//
// A subpath is a length record (selector 0 closed, 3 open) with a knot count of at
// least 1, followed by that many knots of its kind (1 or 2 after a 0, 4 or 5 after a
// 3); records with a selector outside 0..5 are skipped wherever subpaths are walked.
// The data are outside bytes: every walk stops at the first malformed subpath (a knot
// where a length record belongs, a knot of the wrong kind, or fewer records than the
// count), and a length that is not a multiple of 26 ignores the incomplete record.
#pragma once
#include <cstdint>

constexpr int32_t kPathRecordBytes = 26;

// The crop of the image record as re-mapping uses it: the reference size and the crop
// rectangle in its pixels.
struct ClipCropRecord {
  int32_t referenceWidth, referenceHeight;
  double left, top, right, bottom;
};

// Every point of every well-formed subpath becomes x' = (x W - L) / (R - L) and
// y' = (y H - T) / (B - T) (fractions), stored as 8.24 truncated toward zero and
// clamped to the 8.24 range. Nothing changes unless W, H, R - L and B - T are positive.
// Always 1.
int RemapClippingPath(uint8_t* data, int32_t length, const ClipCropRecord& crop);

// PostScript clip code for the prologue's unit square (y upward): a counted text in
// *out (not NUL-terminated; the caller frees it with MemFree) and its length; 0 and no
// text when a subpath is malformed or there is none.
int32_t ClippingPathToPostScript(char** out, const uint8_t* data, int32_t length, int32_t flatness);

// A mask of width x height bytes, rows top-down, in *out (the caller frees it with
// MemFree): 0 where a pixel's centre lies inside the even-odd union of the subpaths or
// on their 1-pixel outlines, 255 elsewhere (all 255 without a usable subpath). The
// curves are flattened in 32 steps. 1, or 0 with no mask for a side below 1 or a mask
// above 2^31 - 1 bytes.
int RasterizeClippingPath(uint8_t** out, int32_t width, int32_t height, const uint8_t* data, int32_t length);
