// Small colour arithmetic shared by the print model and the colorimetric model: the HSL
// model, the inversion of a small matrix, and the ink matrix of an ink colour table.
#pragma once
#include <cstdint>

// Hue 0..1 with red at 0, lightness (max + min) / 2, saturation 0..1; greys (max = min)
// have hue 0 and saturation 0.
void RgbToHsl(int r, int g, int b, double* hue, double* lightness, double* saturation);
// Results floor(value x 255 + 0.5), clamped to 0..255.
void HslToRgb(double hue, double lightness, double saturation, int* r, int* g, int* b);

// Gauss-Jordan inversion of an n x n matrix (row-major, n 1..8) with partial pivoting;
// a pivot of exactly 0 is replaced by 1e-18. 1, or 0 for a size out of range.
int InvertMatrix3(const double* matrix, double* inverse, int n);

// The 3 x 3 ink matrix (percent x 100) of an ink colour table (ink by component, percent).
void BuildInkMatrix(const int32_t table[3][3], int32_t out[3][3], int normalise, int strength);
