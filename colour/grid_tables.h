// Three-dimensional colour tables have 128 x 64 x 64 one-byte nodes. The grid index
// tables map a channel value to its nearest node on each axis (as an offset into the
// table), and give each node's channel value and offset. The luminance weights turn an
// RGB colour into an index of a 256-entry grey curve.
#pragma once
#include <cstdint>

constexpr int kFirstAxisNodes = 128;
constexpr int kOtherAxisNodes = 64;
constexpr int kColourTableSize = kFirstAxisNodes * kOtherAxisNodes * kOtherAxisNodes;  // 524,288

struct GridIndexTables {
  int32_t T0[256], T1[256], T2[256];  // nearest node x 4096, x 64, x 1
  int32_t V0[kFirstAxisNodes], V1[kOtherAxisNodes], V2[kOtherAxisNodes];  // channel value of node n
  int32_t O0[kFirstAxisNodes], O1[kOtherAxisNodes], O2[kOtherAxisNodes];  // offset of node n
};

void BuildGridIndexTables(int32_t* T0, int32_t* T1, int32_t* T2, int32_t* V0, int32_t* V1, int32_t* V2, int32_t* O0,
                          int32_t* O1, int32_t* O2);
void BuildGridIndexTables(GridIndexTables* grid);

// Every byte b becomes 255 - b.
void InvertTableBytes(uint8_t* buffer, int64_t length);

struct LuminanceWeights {
  int32_t R[256], G[256], B[256];
};

// W_R = 30 %, W_G = 59 %, W_B = 11 % of the curves a, b, c (nullptr: the identity),
// rounded; W_G[255] is then raised until the three weights of 255 reach 255.
void BuildLuminanceWeights(LuminanceWeights* weights, const uint8_t* a, const uint8_t* b, const uint8_t* c);

// The grey-curve index of a colour: the weights' sum, never above 255 (a contrast curve
// that falls at its end would otherwise lead past the curve).
inline int LuminanceIndex(const LuminanceWeights& w, int r, int g, int b) {
  const int sum = w.R[r] + w.G[g] + w.B[b];
  return sum < 255 ? sum : 255;
}
