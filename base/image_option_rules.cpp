/*
 * Keeps image option values that depend on each other consistent: crop edges, resize bounds and
 * the chain of sharpening sets. SwitchSharpenSet keeps the sets on from the first without gaps,
 * and the limit of set n is the border between set n and set n + 1. FormatSharpenLine turns
 * switches and limits into the text of one line.
 */
#include "base/image_option_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

bool ReadWholeInRange(const char* text, const DecimalRange& range, int32_t* value) {
  int64_t number = 0;
  if (ParseNumberEntry(text, static_cast<int64_t>(range.minimum), static_cast<int64_t>(range.maximum), &number) !=
      NumberEntry::kValid) {
    // `value` is left as it was, so the caller's old number survives a bad entry.
    return false;
  }
  *value = static_cast<int32_t>(number);
  return true;
}

void SettleCropFrame(double frame[4]) {
  double& left = frame[0];
  double& top = frame[1];
  double& right = frame[2];
  double& bottom = frame[3];
  // The right edge moves first and the left gives way only at 100: left 50 and right 20 become 50
  // and 51, while 100 and 100 become 99 and 100.
  right = std::min(std::max(right, left + 1.0), 100.0);
  left = std::max(std::min(left, right - 1.0), 0.0);
  bottom = std::min(std::max(bottom, top + 1.0), 100.0);
  top = std::max(std::min(top, bottom - 1.0), 0.0);
}

// A bound equal to resizeTo is left alone. For resizeTo 300, a lower bound of 500 becomes 299 and
// an upper one of 200 becomes 301.
void KeepResizeBoundsAround(int32_t resizeTo, int32_t* below, int32_t* above) {
  // A stored value at the end of the range has no neighbour there: the bound stays at it.
  if (*below > resizeTo) *below = resizeTo > INT32_MIN ? resizeTo - 1 : resizeTo;
  if (*above < resizeTo) *above = resizeTo < INT32_MAX ? resizeTo + 1 : resizeTo;
}

bool AreResizeConditionsEnabled(int32_t resizeOn, int32_t resizeUnit) { return resizeOn != 0 && resizeUnit != 2; }

void LoadDigitalCameraLabDefaults(LabFilterSet* lab) {
  lab->lBlurRadius = 0.0;
  lab->lSharpenAmount = 100;
  lab->lSharpenRadius = 1.0;
  lab->lSharpenThreshold = 10;
  lab->lDustRadius = 0.0;
  lab->lDustThreshold = 0;
  lab->aBlurRadius = 0.0;
  lab->bBlurRadius = 0.0;
  lab->aDustRadius = 4.0;
  lab->aDustThreshold = 0;
  lab->bDustRadius = 4.0;
  lab->bDustThreshold = 0;
  lab->on = 1;
}

// Counts the unbroken run from the first set: on, on, off, on gives 2.
int CountSharpenSetsOn(const UnsharpMaskPreset sets[kSharpenSets]) {
  int k = 0;
  while (k < kSharpenSets && sets[k].on) ++k;
  return k;
}

bool CanSwitchSharpenSetOn(const UnsharpMaskPreset sets[kSharpenSets], int n) {
  if (n < 0 || n >= kSharpenSets) return false;
  return n == 0 || sets[n - 1].on != 0;
}

void SwitchSharpenSet(UnsharpMaskPreset sets[kSharpenSets], int n, bool on) {
  if (n < 0 || n >= kSharpenSets) return;
  if (on) {
    if (CanSwitchSharpenSetOn(sets, n)) sets[n].on = 1;
    return;
  }
  // Later sets go off too, so no gap opens in the run.
  for (int i = n; i < kSharpenSets; ++i) sets[i].on = 0;
}

bool SharpenLimitIsLower(const UnsharpMaskPreset sets[kSharpenSets], int n) {
  return n >= 0 && n < kSharpenSets - 1 && CountSharpenSetsOn(sets) > n + 1;
}

// Gives the index of the limit to show, or -1 for none. With three sets on, sets 0 to 3 give 0, 1,
// 1 and 2: the last set that is on shares the border above it.
int SharpenLimitShown(const UnsharpMaskPreset sets[kSharpenSets], int n) {
  if (n < 0 || n >= kSharpenSets) return -1;
  if (SharpenLimitIsLower(sets, n)) return n;
  return n == 0 ? -1 : n - 1;
}

void StoreSharpenLimit(UnsharpMaskPreset sets[kSharpenSets], int index, double value) {
  if (index < 0 || index > 2 || value == 0.0 || !std::isfinite(value)) return;
  sets[index].sizeLimit = value;
  if (index == 0) return;
  // Higher limits are raised nearest first so that the rise carries on: 30, 20, 15 with 35 stored
  // at index 2 become 35, 35, 35.
  if (sets[1].sizeLimit < sets[2].sizeLimit) sets[1].sizeLimit = sets[2].sizeLimit;
  if (sets[0].sizeLimit < sets[1].sizeLimit) sets[0].sizeLimit = sets[1].sizeLimit;
}

void SettleSharpenLimits(UnsharpMaskPreset sets[kSharpenSets]) {
  // Works from the top down so that a cut carries on: 10, 20, 15 become 10, 10, 10. In the other
  // order the 15 would stay above the 10.
  if (sets[1].sizeLimit > sets[0].sizeLimit) sets[1].sizeLimit = sets[0].sizeLimit;
  if (sets[2].sizeLimit > sets[1].sizeLimit) sets[2].sizeLimit = sets[1].sizeLimit;
}

void LoadNewsprintSharpening(UnsharpMaskPreset sets[kSharpenSets]) {
  struct Row {
    int32_t amount;
    double radius;
    int32_t threshold;
    double limit;
  };
  static const Row kRows[kSharpenSets] = {{200, 1.5, 7, 30.0}, {200, 1.0, 7, 20.0}, {250, 1.0, 10, 15.0},
                                          {250, 0.5, 10, 10.0}};
  for (int i = 0; i < kSharpenSets; ++i) {
    sets[i].on = 1;
    sets[i].amount = kRows[i].amount;
    sets[i].radius = kRows[i].radius;
    sets[i].threshold = kRows[i].threshold;
    sets[i].sizeLimit = kRows[i].limit;
    sets[i].sizeLimitUnit = 1;
  }
}

namespace {

// A limit as the list shows it; values no field could show become 0.
double Shown(double limit) { return std::isfinite(limit) && std::fabs(limit) < 1e9 ? limit : 0.0; }

}  // namespace

void FormatSharpenLine(char* out, size_t outBytes, const UnsharpMaskPreset sets[kSharpenSets], int n,
                       const SharpenLineTexts& texts) {
  if (!out || outBytes == 0) return;
  out[0] = '\0';
  if (n < 0 || n >= kSharpenSets) return;
  const bool on = sets[n].on != 0;
  char range[256] = "";
  if (on) {
    const int k = CountSharpenSetsOn(sets);
    const double w0 = Shown(sets[0].sizeLimit), w1 = Shown(sets[1].sizeLimit), w2 = Shown(sets[2].sizeLimit);
    const double limits[3] = {w0, w1, w2};
    if (n == 0) {
      if (k < 2) {
        std::snprintf(range, sizeof range, "%s", texts.all);
      } else {
        std::snprintf(range, sizeof range, "%s %.1f %s", texts.above, w0, texts.unit);
      }
    } else if (n == 3 || k < n + 2) {
      std::snprintf(range, sizeof range, "%s %.1f %s", texts.under, limits[n - 1], texts.unit);
    } else {
      // Set 3 never gets here, which keeps limits[n] within its three entries. With the newsprint
      // values, sets 1 and 2 show 30.0 - 20.0 and 20.0 - 15.0.
      std::snprintf(range, sizeof range, "%s %.1f - %.1f %s", texts.between, limits[n - 1], limits[n], texts.unit);
    }
  }
  std::snprintf(out, outBytes, "%s %i %s %s", texts.title, n + 1, on ? texts.on : texts.off, range);
}
