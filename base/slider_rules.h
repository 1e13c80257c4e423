// How the profile editor's vertical sliders map settings to scroll positions and how
// a scroll notification changes a setting. The top of a slider is its largest value:
// a 0..100 slider shows v at position 100 - v, a signed slider at -v, a 0..255 slider
// at 255 - v. Core: numbers in, numbers out.
#pragma once

// The scroll-bar notification codes the rules know (the values of the window system).
enum SliderCode {
  kSliderLineUp = 0,
  kSliderLineDown = 1,
  kSliderPageUp = 2,
  kSliderPageDown = 3,
  kSliderThumbPosition = 4,
  kSliderThumbTrack = 5,
  kSliderTop = 6,
  kSliderBottom = 7,
};

struct SliderRange {
  int minimum;
  int maximum;
};

// The scroll position of a value: offset - value, the offset being the maximum of a
// range starting at 0 or above, else 0.
int SliderPosition(const SliderRange& range, int value);
// The lowest and highest scroll positions of the range.
int SliderFirstPosition(const SliderRange& range);
int SliderLastPosition(const SliderRange& range);

// The value after notification `code` for a slider holding `value` (read fresh from the
// profile) whose thumb is at `position`: line +-1, page +-5, thumb to the position's
// value, top the maximum, bottom the minimum, clamped to the range. Any other code
// gives `value` itself (unclamped). `*changed` is set when the code is one of the above.
int SliderNewValue(const SliderRange& range, int code, int value, int position, bool* changed);

// Moves all three components of an RGB colour by the difference that `moved` made
// when set to `newValue` (already clamped to 0..255); each is clamped on its own.
void ShiftColourComponents(int rgb[3], int moved, int newValue);
