// The colorimetric model of a monitor: RGB to CIE XYZ from the chromaticities of white
// and the three phosphors and a gamma, CIELAB from XYZ, and the placement of a Lab value
// on the 33-node Lab grid of a Photoshop separation table.
#pragma once
#include <cstdint>

struct LabGridPlace {
  int32_t lLow, lHigh, aLow, aHigh, bLow, bHigh;  // node indices 0..32
  int32_t lFraction, aFraction, bFraction;        // percent of the way to the high node
};

struct RgbColourModel {
  double toXyz[3][3];    // rows X, Y, Z; columns red, green, blue
  double fromXyz[3][3];  // the inverse
  double whiteX, whiteY, whiteZ;
  double gamma;
  double lin[256];  // (v / 255)^g' x 100, g' = gamma x 0.925
  double enc[256];  // v^(1 / g') x 255^(1 - 1 / g')
  // The placement of the last colour asked, kept in the model so that a model of other
  // monitor data never answers an old placement.
  int32_t placeValid;
  uint8_t lastRgb[3];
  LabGridPlace lastPlace;
};

// The determinant the model divides by; 0 when the primaries lie on one line.
double RgbModelDeterminant(double xr, double yr, double xg, double yg, double xb, double yb, double yw);

void InitRgbColourModel(RgbColourModel* model, double xr, double yr, double xg, double yg, double xb, double yb,
                        double xw, double yw, double gamma);
// L* 0..100, a* and b* -128..127.
void RgbToLab(const RgbColourModel* model, int r, int g, int b, double* l, double* a, double* bStar);
void RgbToLabGrid(RgbColourModel* model, int r, int g, int b, LabGridPlace* place);
