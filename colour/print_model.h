// The system's own separation: a print model built once from a profile entry answers, for
// any RGB colour, the cyan, magenta, yellow and black that print it with the profile's
// inks, grey-component replacement, under-colour addition, colour balance, trapping,
// saturation, selective corrections and curves. A type-1 entry separates through its
// Photoshop separation table instead. The model is one block: separating the nodes of a
// colour table touches no allocation.
#pragma once
#include <cstdint>

#include "colour/profile_entry.h"
#include "colour/rgb_colour_model.h"

// Parts of a Photoshop separation table.
constexpr int kLabGridNodes = 33;
constexpr int kPhotoshopCmykGridOffset = 0;          // 33^3 nodes of C, M, Y, K over Lab
constexpr int kPhotoshopLabGridOffset = 143748;      // 33^3 nodes of L, a + 128, b + 128 over CMY
constexpr int kPhotoshopBlackRowsOffset = 251559;    // 256 rows of 3 bytes by black level

struct PrintModel {
  int32_t gcrLevel;
  int32_t ucaAmount;
  int32_t blackStart;
  int32_t chromaStrength;
  int32_t colourSaturation;
  int32_t columnSums[2][3];  // of ink matrices 1 and 2
  int32_t rowWeights[2][3];  // luminance weights of the balanced and trapping-adjusted tables
  int32_t curveA[256];       // by chroma
  int32_t curveB[101];       // by percent distance from the maximum ink
  int32_t curveC[256];       // by maximum ink
  uint8_t blackGeneration[256];  // by minimum ink
  uint8_t ucaCurve[256];         // by minimum ink
  int32_t curveD[256];           // by chroma
  int32_t inkMatrix[2][3][3];
  uint8_t outputCurves[4][256];  // C, M, Y, K, indexed 255 - v
  uint8_t gammaCurve[256];
  uint8_t inputCurves[3][256];   // CC, CM, CY
  int8_t selectiveCorrection[16][4];
  int32_t hueWindow[256];
  int32_t saturationWeight[256];
  int32_t neutralWeight[256];
  int32_t type;
  int32_t hasPhotoshopTable;     // 1 when the entry held a usable table
  double hueRotation;            // degrees, already reduced modulo 360
  double saturationChange;       // percent
  double lightnessChange;        // percent
  RgbColourModel colourModel;    // type 1: the monitor the table's Lab refers to
  uint8_t photoshopTable[kPhotoshopTableSize];
};

// Builds the model from an entry and its data block (the Photoshop table of a type-1
// entry; may be nullptr). Every setting is first clamped to its editor range. Gamma 0
// means no density curve; a type-1 model then takes the monitor gamma. Answers 0.
int InitPrintModel(PrintModel* model, const ProfileEntry* entry, const uint8_t* data, double gamma);

// Channel 1, 2 or 3: cyan, magenta and yellow together; 4: black only; with a type-1
// model 0 gives all four and 1..4 the one asked. Results are in the inverted form
// (255 = no ink). Answers 1.
int SeparateRgbColour(int r, int g, int b, int channel, PrintModel* model, int* c, int* m, int* y, int* k);

// The specialised separations the table builders choose between once per table.
void SeparateStandardCmy(const PrintModel* model, int r, int g, int b, int* c, int* m, int* y);
int SeparateStandardBlack(const PrintModel* model, int r, int g, int b);
// Ink 0..3 through the Photoshop table.
int SeparatePhotoshopInk(PrintModel* model, int r, int g, int b, int ink);
void SeparatePhotoshopAll(PrintModel* model, int r, int g, int b, int* c, int* m, int* y, int* k);

// Applies the selective corrections and colour adjustments to one RGB colour.
void ApplyColourCorrection(const PrintModel* model, int* r, int* g, int* b);

// The multipliers (0.5..1.5) of the selective corrections for a colour of hue h,
// saturation s and lightness l; C, M, Y, K.
void SelectiveMultipliers(const PrintModel* model, double h, double s, double l, double out[4]);
