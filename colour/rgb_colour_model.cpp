/*
 * Sets up a monitor's RGB-to-XYZ matrix and its inverse once, then answers colours either as Lab
 * values or as a cell of the table grid. InitRgbColourModel must run first, because the later
 * calls take their curves, matrix and white point from it. RgbToLab only reads the model, while
 * RgbToLabGrid also stores its last answer there, so two threads must not call it on one model at
 * once.
 */
#include "colour/rgb_colour_model.h"

#include <cmath>
#include <cstring>

#include "colour/colour_math.h"
#include "colour/curve_shaping.h"

namespace {

// The two branches meet near 0.2069 at the threshold, so the curve has no step. At 0 the line
// gives 0.1379, which 116 * f - 16 turns into an L* of 0.
double LabF(double t) { return t >= 0.008856452 ? std::cbrt(t) : 7.787037037 * t + 0.137931034; }

// A finite value clamped to lo..hi; NaN gives 0 (clamped).
double ClampReal(double v, double lo, double hi) {
  if (std::isnan(v)) return 0 < lo ? lo : (0 > hi ? hi : 0);
  return v < lo ? lo : (v > hi ? hi : v);
}

// A value on a node gives equal low and high and a fraction of 0: L* 50 arrives as 16.0. An a* of
// 127 arrives as 31.875, between nodes 31 and 32 at 88 percent.
void PlaceAxis(double value, int32_t* low, int32_t* high, int32_t* fraction) {
  const double floorValue = std::trunc(value);
  *low = ClampToInt(floorValue, 0, 32);
  *high = ClampToInt(std::ceil(value), 0, 32);
  *fraction = ClampToInt(std::floor((value - floorValue) * 100 + 0.5), 0, 100);
}

}  // namespace

double RgbModelDeterminant(double xr, double yr, double xg, double yg, double xb, double yb, double yw) {
  return yw * ((yg - yr) * xb + (yr - yb) * xg + (yb - yg) * xr);
}

void InitRgbColourModel(RgbColourModel* model, double xr, double yr, double xg, double yg, double xb, double yb,
                        double xw, double yw, double gamma) {
  std::memset(model, 0, sizeof(*model));
  model->gamma = gamma;
  const double g = gamma * 0.925;
  for (int v = 0; v < 256; ++v) {
    model->lin[v] = std::pow(v / 255.0, g) * 100;
    model->enc[v] = std::pow(static_cast<double>(v), 1 / g) * std::pow(255.0, 1 - 1 / g);
  }
  model->whiteX = xw / yw * 100;
  model->whiteY = 100;
  model->whiteZ = ((1 - xw) / yw - 1) * 100;

  const double d = RgbModelDeterminant(xr, yr, xg, yg, xb, yb, yw);
  // These are the shares of white's luminance that each primary gives. They sum to 1, so the Y row
  // needs no scaling below, and the sign of d cancels against the same sign in the numerators.
  const double yR = yr * ((yg - yw) * xb + (yw - yb) * xg + xw * (yb - yg)) / d;
  const double yG = yg * (xb * (yw - yr) + xr * (yb - yw) + xw * (yr - yb)) / d;
  const double yB = yb * (xg * (yr - yw) + xr * (yw - yg) + xw * (yg - yr)) / d;
  const double x[3] = {xr, xg, xb}, y[3] = {yr, yg, yb}, luminance[3] = {yR, yG, yB};
  for (int c = 0; c < 3; ++c) {
    model->toXyz[0][c] = x[c] * luminance[c] / y[c];
    model->toXyz[1][c] = luminance[c];
    model->toXyz[2][c] = luminance[c] * ((1 - x[c]) / y[c] - 1);
  }
  // Scale the X and Z rows so that full RGB lands on the white point.
  const double targets[3] = {model->whiteX / 100, 1, model->whiteZ / 100};
  for (int row = 0; row < 3; row += 2) {
    const double sum = model->toXyz[row][0] + model->toXyz[row][1] + model->toXyz[row][2];
    for (int c = 0; c < 3; ++c) model->toXyz[row][c] *= targets[row] / sum;
  }
  InvertMatrix3(&model->toXyz[0][0], &model->fromXyz[0][0], 3);
  model->placeValid = 0;
}

void RgbToLab(const RgbColourModel* model, int r, int g, int b, double* l, double* a, double* bStar) {
  // The mask keeps the index inside the table by wrapping, not clamping: 256 reads entry 0.
  const double rgb[3] = {model->lin[r & 255], model->lin[g & 255], model->lin[b & 255]};
  double xyz[3];
  for (int row = 0; row < 3; ++row) {
    xyz[row] = model->toXyz[row][0] * rgb[0] + model->toXyz[row][1] * rgb[1] + model->toXyz[row][2] * rgb[2];
  }
  const double fx = LabF(xyz[0] / model->whiteX), fy = LabF(xyz[1] / 100), fz = LabF(xyz[2] / model->whiteZ);
  *l = ClampReal(116 * fy - 16, 0, 100);
  *a = ClampReal(500 * (fx - fy), -128, 127);
  *bStar = ClampReal(200 * (fy - fz), -128, 127);
}

void RgbToLabGrid(RgbColourModel* model, int r, int g, int b, LabGridPlace* place) {
  const uint8_t rgb[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  // The inks of one colour are asked one after another, so a repeat of the same three bytes skips
  // the powers, matrix and cube roots.
  if (model->placeValid && std::memcmp(rgb, model->lastRgb, 3) == 0) {
    *place = model->lastPlace;
    return;
  }
  double l, a, bStar;
  RgbToLab(model, r, g, b, &l, &a, &bStar);
  PlaceAxis(l * 0.32, &place->lLow, &place->lHigh, &place->lFraction);
  PlaceAxis((a + 128) * 0.125, &place->aLow, &place->aHigh, &place->aFraction);
  PlaceAxis((bStar + 128) * 0.125, &place->bLow, &place->bHigh, &place->bFraction);
  std::memcpy(model->lastRgb, rgb, 3);
  model->lastPlace = *place;
  model->placeValid = 1;
}
