// The streaming resampler: changes the pixel size of 8-bit images with 1, 3 or 4
// interleaved channels while the caller feeds source rows in the order it asks for
// them. Each source row is first resampled horizontally into a small ring of rows;
// target rows are formed vertically from the ring as soon as their rows are there.
//
// Method 2 (fast): linear interpolation from a scale of 0.5 up, boxes below. Method 3:
// cubic convolution (parameter -0.6) when enlarging, a scaled cubic kernel of 4, 6 or 8
// taps when reducing. Each axis is planned from its own sizes; an axis whose size does
// not change is copied. Taps beyond an edge take the edge sample.
#pragma once
#include <cstdint>

struct ResamplerState;

// Result codes of ResamplerCreate.
enum ResamplerResult {
  kResamplerOk = 0,
  kResamplerNoMemory = -1,
  kResamplerBadSize = -2,      // a side outside 5..10,000
  kResamplerBadChannels = -3,  // not 1, 3 or 4 (method 3: not 1 or 3)
  kResamplerBadMethod = -4,    // not 2 or 3
  kResamplerTooLarge = -5,     // a scaled side above 32,000
};

constexpr int kResampleFast = 2;
constexpr int kResampleCubic = 3;

// With a scale above 0 the targets become round(scale x source) (written back);
// otherwise the targets are taken and the scale becomes target / source of the width
// (of the height when the width does not change), written back.
int ResamplerCreate(int32_t sourceWidth, int32_t sourceHeight, int32_t* targetWidth, int32_t* targetHeight,
                    double* scale, int method, int channels, ResamplerState** state);
// Takes the source row whose index the previous call answered (row 0 first) and, when
// `produced` is set to 1, has written the next target row. Answers the index of the
// next source row wanted (never above source height - 1), or -1 when every target row
// is already out.
int32_t ResamplerProcessRow(const uint8_t* sourceRow, uint8_t* targetRow, int* produced, ResamplerState* state);
int ResamplerDestroy(ResamplerState* state);

// The weight tables, for tests: method 3 enlarging weights in whole percent for the
// eight fractions, and the method 2 linear step (d x k) / 8 for d in -255..255.
void GetCubicEnlargeWeights(int16_t weights[8][4]);
int LinearStep(int difference, int eighths);
