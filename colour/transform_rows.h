// The row loops of the colour passes: one specialised loop per pair of colour modes,
// byte orders and chain steps, chosen once when a transform is opened, so that the loop
// itself carries no decisions. Table loops are pure lookups; chain loops convert in
// chunks through the transform's ICC chain.
#pragma once
#include "colour/colour_transform_record.h"

ColourRowApply GreyToGreyRows();
ColourRowApply RgbToGreyRows(bool threeDimensional, bool inSwap);
ColourRowApply RgbToRgbRows(bool threeDimensional, bool inSwap, bool outSwap);
ColourRowApply RgbToCmykRows(bool photoshop, bool inSwap);
ColourRowApply CmykToCmykRows();
// Photoshop-table tables: CMYK to Lab, then for RGB or grey output on through the chain
// (Lab in offset form to monitor RGB).
ColourRowApply CmykToLabRows(bool outSwap);
ColourRowApply CmykThroughLabRows(bool greyOutput);
// The sample tables of a standard profile: RGB, or grey by the luminance weights.
ColourRowApply CmykSampleRows(bool greyOutput, bool outSwap);
ColourRowApply LabToLabRows(bool reverse);

// What a chain loop does to the rows before and after the chain.
enum ChainInput {
  kChainInPlain,       // rows go to the chain as they are (RGB, or CMYK ink amounts)
  kChainInLab,         // L, a, b: a and b to offset form first
  kChainInLabSwapped,  // b, a, L
  kChainInInverted,    // CMYK of 255 = no ink: turned into ink amounts first
};
enum ChainOutput {
  kChainOutPlain,
  kChainOutLab,         // a and b back to signed form
  kChainOutLabSwapped,
  kChainOutInverted,    // CMYK ink amounts turned into 255 = no ink
  kChainOutGrey,        // RGB from the chain to grey by the grey curve and weights
};
ColourRowApply ChainRows(ChainInput input, ChainOutput output);
