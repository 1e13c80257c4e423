// The rules of the image-processing options: crop frames, resize bounds, the four
// unsharp-mask size classes and the fixed presets, with the ranges every entry of
// those pages must keep. Core: the pages show and read, these decide.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/channel_record.h"
#include "base/decimal_entry.h"

// Ranges of the entries (whole-number ranges as decimal ranges with whole texts).
namespace image_ranges {
constexpr DecimalRange kResizeTo = {1, 9999, "1", "9999"};
constexpr DecimalRange kResizeBound = {0, 9999, "0", "9999"};
constexpr DecimalRange kCondition = {0, 99999, "0", "99999"};
constexpr DecimalRange kFixedSize = {0.01, 99999, "0.01", "99999"};
constexpr DecimalRange kLabRadius = {0, 100, "0", "100"};
constexpr DecimalRange kLabAmount = {0, 500, "0", "500"};
constexpr DecimalRange kLevels = {0, 255, "0", "255"};
constexpr DecimalRange kSharpenAmount = {1, 500, "1", "500"};
constexpr DecimalRange kSharpenRadius = {0.1, 250, "0.1", "250"};
constexpr DecimalRange kSharpenLimit = {0.1, 999.9, "0.1", "999.9"};
constexpr DecimalRange kDustRadius = {0, 100, "0", "100"};
constexpr DecimalRange kClip = {0, 9.99, "0", "9.99"};
}  // namespace image_ranges

// 1 for "a whole number within the range" (digits only, empty 0): *value set.
bool ReadWholeInRange(const char* text, const DecimalRange& range, int32_t* value);

// The crop frame dialog's OK on left, top, right, bottom (per cent): right at least
// left + 1 but at most 100, then left at most right - 1 but at least 0; the same for
// bottom and top.
void SettleCropFrame(double frame[4]);

// When the resize-to value r is left: a lower bound above r becomes r - 1, an upper
// bound below r becomes r + 1.
void KeepResizeBoundsAround(int32_t resizeTo, int32_t* below, int32_t* above);

// The resize conditions apply only while resizing is on and its unit is not pixel/line.
bool AreResizeConditionsEnabled(int32_t resizeOn, int32_t resizeUnit);

// Lab filter: the digital camera defaults, filter on.
void LoadDigitalCameraLabDefaults(LabFilterSet* lab);

// Unsharp-mask sets. k is the number of sets switched on in order from set 0.
constexpr int kSharpenSets = 4;
int CountSharpenSetsOn(const UnsharpMaskPreset sets[kSharpenSets]);
// Set n may be switched on only when it is set 0 or set n - 1 is on.
bool CanSwitchSharpenSetOn(const UnsharpMaskPreset sets[kSharpenSets], int n);
// On: set n on when allowed. Off: set n and every later set off.
void SwitchSharpenSet(UnsharpMaskPreset sets[kSharpenSets], int n, bool on);
// Which limit w0..w2 the limit edit of set n shows, -1 when it is hidden (set 0 alone).
int SharpenLimitShown(const UnsharpMaskPreset sets[kSharpenSets], int n);
// True when set n's label reads "more than" (a later set is on).
bool SharpenLimitIsLower(const UnsharpMaskPreset sets[kSharpenSets], int n);
// A typed limit into w_index: 0 stores nothing. A typed w1 or w2 then raises w1 to w2
// and w0 to w1 where needed; a typed w0 is kept as typed.
void StoreSharpenLimit(UnsharpMaskPreset sets[kSharpenSets], int index, double value);
// When the page closes: w1 lowered to w0, then w2 to w1, where needed.
void SettleSharpenLimits(UnsharpMaskPreset sets[kSharpenSets]);
// The newsprint defaults of all four sets, limits in cm.
void LoadNewsprintSharpening(UnsharpMaskPreset sets[kSharpenSets]);

// The texts of a set's list line.
struct SharpenLineTexts {
  const char* title;    // "Unsharp Mask"
  const char* on;       // "ON"
  const char* off;      // "OFF"
  const char* all;      // "Apply on all images"
  const char* above;    // "Apply on images with size more than"
  const char* under;    // "Apply on images with size less than"
  const char* between;  // "Apply on images with size between"
  const char* unit;     // "inch" or "cm"
};
// The list line of set n into `out` (cut to outBytes - 1 characters).
void FormatSharpenLine(char* out, size_t outBytes, const UnsharpMaskPreset sets[kSharpenSets], int n,
                       const SharpenLineTexts& texts);
