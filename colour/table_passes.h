// The shared shape of every three-dimensional table build: 128 passes over the first axis,
// each filling the 64 x 64 nodes of one plane with a node function chosen once per table.
#pragma once
#include <cstdint>

#include "colour/colour_transform_record.h"
#include "colour/grid_tables.h"

// True when the progress function asks to cancel.
inline bool ProgressCancels(TableProgress progress, void* user, int percent) {
  return progress && progress(user, percent) != 0;
}

// Fills the plane of first-axis node i: table[O0[i] + O1[j] + O2[k]] = node(x, y, z) with
// (x, y, z) the channel values of the node.
template <typename Node>
void FillTablePlane(const GridIndexTables& g, uint8_t* table, int i, Node node) {
  const int x = g.V0[i];
  uint8_t* plane = table + g.O0[i];
  for (int j = 0; j < kOtherAxisNodes; ++j) {
    const int y = g.V1[j];
    uint8_t* row = plane + g.O1[j];
    for (int k = 0; k < kOtherAxisNodes; ++k) row[g.O2[k]] = static_cast<uint8_t>(node(x, y, g.V2[k]));
  }
}
