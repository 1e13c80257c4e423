// Tables for CMYK input with RGB, grey or Lab output. With a Photoshop separation table
// the table's CMY-to-Lab grid and black rows give three-dimensional CMY-to-Lab tables and
// black corrections; with any other profile two-dimensional tables are built from a
// sample of the image's own pixels.
#pragma once
#include <cstdint>

#include "colour/colour_transform_record.h"

struct PrintModel;

// Index and lower-node weight (percent) of each channel value on the 33-node CMY grid.
struct CmyGridIndex {
  int32_t idx[256];
  int32_t frac[256];
};
void BuildCmyGridIndex(CmyGridIndex* grid);

// Fills the sample tables of the open transform from `count` CMYK pixels: the grey slot
// gets the final curve, A, B, C the 256 x 256 black-removal tables, and for RGB and grey
// output P and Q the ink-overlap tables. Makes nothing for a Photoshop-table profile or when a
// needed table is missing.
void BuildCmykBlackTables(ColourTransformSettings* settings, const uint8_t* samples, int64_t count);

int BuildCmykToRgbColourTables(ColourTransform* transform, int colourOutput, uint8_t* a, uint8_t* b, uint8_t* c,
                               uint8_t* lk, uint8_t* ak, uint8_t* bk, double gamma, int size, TableProgress progress,
                               void* user);

// Lab of a CMY colour from the Photoshop table's CMY grid, each value v placed at grid
// position idx[255 - v] and blended axis by axis: L truncated, a and b with 128 taken off.
void InterpolateLabFromCmy(int c, int m, int y, const PrintModel* model, int* l, int* a, int* b,
                           const CmyGridIndex& index);
// The L of the same interpolation, rounded.
int InterpolateLightnessFromCmy(int c, int m, int y, const uint8_t* labGrid, const CmyGridIndex& index);
