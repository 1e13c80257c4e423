/*
 * Maps values to scroll positions by subtracting them from an offset that depends only on the
 * range. The same subtraction turns a thumb position back into a value, so both directions must
 * use Offset.
 */
#include "slider_rules.h"

namespace {

int Offset(const SliderRange& range) { return range.minimum >= 0 ? range.maximum : 0; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int SliderPosition(const SliderRange& range, int value) { return Offset(range) - value; }

int SliderFirstPosition(const SliderRange& range) { return Offset(range) - range.maximum; }

int SliderLastPosition(const SliderRange& range) { return Offset(range) - range.minimum; }

int SliderNewValue(const SliderRange& range, int code, int value, int position, bool* changed) {
  // The wider type lets a step from a value near the limits of int go past them without overflow;
  // the clamp below brings it back.
  long long next = value;
  bool known = true;
  switch (code) {
    case kSliderLineUp: next = static_cast<long long>(value) + 1; break;
    case kSliderLineDown: next = static_cast<long long>(value) - 1; break;
    case kSliderPageUp: next = static_cast<long long>(value) + 5; break;
    case kSliderPageDown: next = static_cast<long long>(value) - 5; break;
    case kSliderThumbPosition:
    case kSliderThumbTrack: next = static_cast<long long>(Offset(range)) - position; break;
    case kSliderTop: next = range.maximum; break;
    case kSliderBottom: next = range.minimum; break;
    default: known = false; break;
  }
  if (changed) *changed = known;
  if (!known) return value;
  if (next < range.minimum) next = range.minimum;
  if (next > range.maximum) next = range.maximum;
  return static_cast<int>(next);
}

void ShiftColourComponents(int rgb[3], int moved, int newValue) {
  if (moved < 0 || moved > 2) return;
  // Taken before the loop, which overwrites rgb[moved]. Setting component 1 of {250, 100, 20} to
  // 120 gives a difference of 20 and {255, 120, 40}.
  const int difference = Clamp(newValue, 0, 255) - rgb[moved];
  for (int i = 0; i < 3; ++i) rgb[i] = Clamp(rgb[i] + difference, 0, 255);
}
