/*
 * Prepares the lookups that replace per-pixel arithmetic when a colour is taken to a table node or
 * a grey index. The offsets of the three axes are added to address one node: the last nodes give
 * 127 * 4096 + 63 * 64 + 63 = 524,287, the table's last byte.
 */
#include "colour/grid_tables.h"

#include <cmath>

namespace {

// The printed node steps 255 / 127 and 255 / 63 (their decimals place v = 128 on node 64).
constexpr double kFirstAxisStep = 2.00787;
constexpr double kOtherAxisStep = 4.04762;

// Walking v upwards, the node advances once v passes the rounded midpoint to the next
// node; ties stay on the lower node.
void NearestNodes(int32_t* out, int nodes, double step, int32_t scale) {
  int index = 0;
  for (int v = 0; v < 256; ++v) {
    // One advance per v is enough because both steps exceed 1. On the first axis v = 3 lies midway
    // between the node values 2 and 4 and stays on node 1, so T0[3] is 4096; v = 4 moves to node
    // 2.
    if (index + 1 < nodes && v > static_cast<int>(std::floor((index + 0.5) * step + 0.5))) ++index;
    out[v] = index * scale;
  }
}

void NodeValues(int32_t* values, int32_t* offsets, int nodes, double step, int32_t scale) {
  for (int n = 0; n < nodes; ++n) {
    values[n] = static_cast<int32_t>(std::floor(n * step + 0.5));
    offsets[n] = n * scale;
  }
}

}  // namespace

void BuildGridIndexTables(int32_t* T0, int32_t* T1, int32_t* T2, int32_t* V0, int32_t* V1, int32_t* V2, int32_t* O0,
                          int32_t* O1, int32_t* O2) {
  NearestNodes(T0, kFirstAxisNodes, kFirstAxisStep, 4096);
  NearestNodes(T1, kOtherAxisNodes, kOtherAxisStep, 64);
  NearestNodes(T2, kOtherAxisNodes, kOtherAxisStep, 1);
  NodeValues(V0, O0, kFirstAxisNodes, kFirstAxisStep, 4096);
  NodeValues(V1, O1, kOtherAxisNodes, kOtherAxisStep, 64);
  NodeValues(V2, O2, kOtherAxisNodes, kOtherAxisStep, 1);
}

void BuildGridIndexTables(GridIndexTables* g) {
  BuildGridIndexTables(g->T0, g->T1, g->T2, g->V0, g->V1, g->V2, g->O0, g->O1, g->O2);
}

void InvertTableBytes(uint8_t* buffer, int64_t length) {
  if (!buffer) return;
  for (int64_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(255 - buffer[i]);
}

void BuildLuminanceWeights(LuminanceWeights* w, const uint8_t* a, const uint8_t* b, const uint8_t* c) {
  // Identity curves give 77 + 150 + 28 = 255 at the top. If curve a ends at 250, its weight is 75
  // and the sum 253, so G[255] rises to 152 and full white still reaches the end of the grey
  // curve.
  for (int v = 0; v < 256; ++v) {
    w->R[v] = (30 * (a ? a[v] : v) + 50) / 100;
    w->G[v] = (59 * (b ? b[v] : v) + 50) / 100;
    w->B[v] = (11 * (c ? c[v] : v) + 50) / 100;
  }
  while (w->R[255] + w->G[255] + w->B[255] < 255) ++w->G[255];
}
