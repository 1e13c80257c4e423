// The monitor page's texts and the monitor record (nine 32-bit values: gamma x 100,
// then x and y x 10000 of white, red, green and blue): how the values are shown, the
// white-point presets, and the checks that keep a typed monitor one the colour engine
// can compute with. Core: the page shows and reads, these decide.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/decimal_entry.h"

constexpr int kMonitorValues = 9;
constexpr int kMonitorPairs = 4;  // white, red, green, blue
constexpr int kWhitePointPresets = 5;

struct WhitePointPreset {
  const char* text;  // the temperature, degree sign as byte B0 (code page 1252)
  const char* x;
  const char* y;
};
extern const WhitePointPreset kWhitePointPresetTable[kWhitePointPresets];

namespace monitor_ranges {
constexpr DecimalRange kGamma = {0.75, 3.00, "0.75", "3.00"};
constexpr DecimalRange kChromaticity = {0.0001, 0.9999, "0.0001", "0.9999"};
}  // namespace monitor_ranges

// "NONE" (`noneText`) for gamma x 100 below 101, else "%.1f" of gamma / 100.
void FormatGammaText(char* out, size_t outBytes, int32_t gamma, const char* noneText);
// The up-down control's position for the gamma: gamma / 10.
int GammaUpDownPosition(int32_t gamma);
// The gamma text of an up-down position: "NONE" below 11, else "%.1f" of p / 10.
void FormatGammaPosition(char* out, size_t outBytes, int position, const char* noneText);
// "%.4f" of a chromaticity value / 10000.
void FormatChromaticity(char* out, size_t outBytes, int32_t value);

// The monitor texts as the page holds them.
struct MonitorTexts {
  const char* gamma;
  const char* x[kMonitorPairs];
  const char* y[kMonitorPairs];
};

// Where reading the texts stopped: the field refused, or none.
enum MonitorField {
  kMonitorTextsValid = -1,
  kMonitorGammaField = 0,
  // pair p: x is 1 + 2p, y is 2 + 2p
};

// Reads the texts into `values` (changed only when every text passes):
// - gamma: "NONE" (ignoring case) stores 100; a text equal to what FormatGammaText
//   shows for the stored gamma keeps it; else a number of 0.75..3.00, stored rounded
//   to hundredths. With `keepNoneGamma` (the "Save" form) "NONE" keeps the stored gamma.
// - each pair: when either number is 0 the pair keeps its values; else both must lie
//   in 0.0001..0.9999 with x + y at most 1, stored rounded to 1/10000.
// Answers kMonitorTextsValid, or the first field refused (its range in *range; the
// texts of that range stay valid until the next call on this thread).
int ReadMonitorTexts(const MonitorTexts& texts, const char* noneText, bool keepNoneGamma,
                     int32_t values[kMonitorValues], DecimalRange* range);
