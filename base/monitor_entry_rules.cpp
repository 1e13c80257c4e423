/*
 * Converts between the integers of the monitor record and the texts that show them, rounding typed
 * numbers to the record's units. ReadMonitorTexts works on a copy of the nine values, gamma first
 * and then the four pairs in order. The first refusal ends the reading with the field's number and
 * its range, and the copy is dropped, so the caller's record changes as a whole or not at all.
 */
#include "base/monitor_entry_rules.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/path_names.h"

const WhitePointPreset kWhitePointPresetTable[kWhitePointPresets] = {
    {"5000\xB0 K", "0.3457", "0.3585"}, {"5500\xB0 K", "0.3324", "0.3474"}, {"6500\xB0 K", "0.3127", "0.3290"},
    {"7500\xB0 K", "0.2990", "0.3149"}, {"9300\xB0 K", "0.2848", "0.2932"},
};

void FormatGammaText(char* out, size_t outBytes, int32_t gamma, const char* noneText) {
  if (gamma < 101) {
    std::snprintf(out, outBytes, "%s", noneText);
  } else {
    std::snprintf(out, outBytes, "%.1f", gamma / 100.0);
  }
}

// Whole division drops the hundredths digit: 220 and 229 both give position 22, which
// FormatGammaPosition shows as "2.2".
int GammaUpDownPosition(int32_t gamma) { return gamma / 10; }

void FormatGammaPosition(char* out, size_t outBytes, int position, const char* noneText) {
  if (position < 11) {
    std::snprintf(out, outBytes, "%s", noneText);
  } else {
    std::snprintf(out, outBytes, "%.1f", position / 10.0);
  }
}

void FormatChromaticity(char* out, size_t outBytes, int32_t value) {
  std::snprintf(out, outBytes, "%.4f", value / 10000.0);
}

namespace {

bool IsNoneText(const char* text, const char* noneText) {
  while (*text == ' ') ++text;
  const size_t n = std::strlen(noneText);
  // Without the test on n, an empty noneText would make a blank entry count as none.
  if (!n || !NameStartsWithNoCase(text, noneText, n)) return false;
  for (const char* rest = text + n; *rest; ++rest) {
    if (*rest != ' ') return false;
  }
  return true;
}

// Rounded to the nearest whole number of the unit, so a shown value reads back as it was.
int32_t Scaled(double value, double unit) { return static_cast<int32_t>(std::floor(value * unit + 0.5)); }

int ReadGamma(const char* text, const char* noneText, bool keepNone, int32_t* gamma, DecimalRange* range) {
  char shown[64];
  FormatGammaText(shown, sizeof shown, *gamma, noneText);
  // Tested before the comparison with the shown text: a stored 50 is also shown as noneText, and
  // this order turns it into 100 unless keepNone is set.
  if (IsNoneText(text, noneText)) {
    if (!keepNone) *gamma = 100;
    return kMonitorTextsValid;
  }
  // The shown text has one decimal, so a stored 227 appears as "2.3"; parsing that untouched text
  // would store 230.
  if (std::strcmp(text, shown) == 0) return kMonitorTextsValid;
  double value = 0.0;
  if (ParseDecimalEntry(text, monitor_ranges::kGamma, &value) != NumberEntry::kValid) {
    *range = monitor_ranges::kGamma;
    return kMonitorGammaField;
  }
  *gamma = Scaled(value, 100.0);
  return kMonitorTextsValid;
}

int ReadPair(const char* xText, const char* yText, int pair, int32_t* x, int32_t* y, DecimalRange* range) {
  const double xValue = DecimalTextValue(xText);
  const double yValue = DecimalTextValue(yText);
  double checked = 0.0;
  // Wide enough that this first parse tests only whether the text is a number; a 0 has to get
  // through to the test below.
  const DecimalRange any = {-1e300, 1e300, "", ""};
  // Text that is no number is refused, not taken as 0.
  if (ParseDecimalEntry(xText, any, &checked) != NumberEntry::kValid) {
    *range = monitor_ranges::kChromaticity;
    return 1 + 2 * pair;
  }
  if (ParseDecimalEntry(yText, any, &checked) != NumberEntry::kValid) {
    *range = monitor_ranges::kChromaticity;
    return 2 + 2 * pair;
  }
  // Must come before the range check, which would refuse 0 as below 0.0001.
  if (xValue == 0.0 || yValue == 0.0) return kMonitorTextsValid;  // the pair keeps its values
  *range = monitor_ranges::kChromaticity;
  if (ParseDecimalEntry(xText, monitor_ranges::kChromaticity, &checked) != NumberEntry::kValid) return 1 + 2 * pair;
  if (ParseDecimalEntry(yText, monitor_ranges::kChromaticity, &checked) != NumberEntry::kValid) return 2 + 2 * pair;
  const int32_t xScaled = Scaled(xValue, 10000.0);
  const int32_t yScaled = Scaled(yValue, 10000.0);
  // Summed as integers, so no binary fraction can tip the limit. With x 0.7 and y 0.4 the sum is
  // 11000; x is refused and its upper limit becomes "0.6000".
  if (xScaled + yScaled > 10000) {
    // The largest x that this y leaves room for, as the range box shows it.
    thread_local char high[32];
    // The range handed back points into this buffer, so it has to outlive the call.
    FormatChromaticity(high, sizeof high, 10000 - yScaled);
    *range = {0.0001, (10000 - yScaled) / 10000.0, "0.0001", high};
    return 1 + 2 * pair;
  }
  *x = xScaled;
  *y = yScaled;
  return kMonitorTextsValid;
}

}  // namespace

int ReadMonitorTexts(const MonitorTexts& texts, const char* noneText, bool keepNoneGamma,
                     int32_t values[kMonitorValues], DecimalRange* range) {
  int32_t read[kMonitorValues];
  std::memcpy(read, values, sizeof read);
  int field = ReadGamma(texts.gamma ? texts.gamma : "", noneText, keepNoneGamma, &read[0], range);
  if (field != kMonitorTextsValid) return field;
  for (int pair = 0; pair < kMonitorPairs; ++pair) {
    // Pair p sits at indexes 1 + 2p and 2 + 2p, the same numbers that name its fields in a
    // refusal.
    field = ReadPair(texts.x[pair] ? texts.x[pair] : "", texts.y[pair] ? texts.y[pair] : "", pair, &read[1 + 2 * pair],
                     &read[2 + 2 * pair], range);
    if (field != kMonitorTextsValid) return field;
  }
  std::memcpy(values, read, sizeof read);
  return kMonitorTextsValid;
}
