/*
 * Holds the behaviour of a spin control without its window: the input functions update
 * SpinControlState and return SpinEffects, the actions the caller has to carry out. A press asks
 * for one step and the delay timer; the delay tick asks for the repeat timer, and ticks ask for
 * further steps while the mouse is over the pressed half. StepSpinPosition takes the step and
 * reads the pressed half from the state, so it has to run before a release or cancel clears that.
 */
#include "server/spin_control_model.h"

namespace {

constexpr int64_t kLargestNumber = 2147483647;

bool IsVertical(const SpinControlState& spin) { return (spin.style & kSpinVertical) != 0; }

// The upper half wins should both bits be set; 0 means nothing is held.
uint16_t PressedHalf(const SpinControlState& spin) {
  if (spin.state & kSpinUpperPressed) return kSpinUpperPressed;
  if (spin.state & kSpinLowerPressed) return kSpinLowerPressed;
  return 0;
}

// The right and bottom edges lie outside, as in Win32 rectangles.
bool Inside(const SpinRect& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Ends a hold: timers and capture go, the pressed half (if any) pops up.
SpinEffects EndHold(SpinControlState* spin) {
  // The half is noted before the state is cleared, so the caller knows what to repaint. With
  // nothing pressed, the timers and capture are still given up, but no repaint is asked for.
  SpinEffects effects = {kSpinKillDelay | kSpinKillRepeat | kSpinReleaseMouse, PressedHalf(*spin)};
  if (effects.half) effects.actions |= kSpinRepaintHalf;
  spin->state &= static_cast<uint16_t>(~(kSpinPressedHalves | kSpinMouseOutside));
  return effects;
}

}  // namespace

// Reads digits up to a comma or the NUL; signs, blanks and an empty number fail. Testing the limit
// after each digit keeps the 64-bit sum from overflowing. The outputs are written only on success.
bool ParseSpinNumber(const char* text, int begin, int32_t* value, int* end) {
  int64_t number = 0;
  int at = begin;
  for (; text[at] != '\0' && text[at] != ','; ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    number = number * 10 + (text[at] - '0');
    if (number > kLargestNumber) return false;
  }
  if (at == begin) return false;
  *value = static_cast<int32_t>(number);
  *end = at;
  return true;
}

// Reads "minimum,maximum,position": "0,100,30" gives 30, while "0,100,500" gives the midpoint 50.
// Text after a third comma is ignored, and on failure the outputs stay untouched.
bool ParseSpinRangeText(const char* text, int32_t* minimum, int32_t* maximum, int32_t* position) {
  if (!text) return false;
  int32_t numbers[3] = {};
  int at = 0;
  for (int i = 0; i < 3; ++i) {
    int end = 0;
    if (!ParseSpinNumber(text, at, &numbers[i], &end)) return false;
    if (i < 2 && text[end] != ',') return false;
    at = end + 1;
  }
  if (numbers[0] >= numbers[1]) return false;
  *minimum = numbers[0];
  *maximum = numbers[1];
  *position = numbers[2] < numbers[0] || numbers[2] > numbers[1] ? SpinMidPoint(numbers[0], numbers[1]) : numbers[2];
  return true;
}

// The 64-bit sum cannot overflow; halves go toward zero, so -3 and 0 give -1.
int32_t SpinMidPoint(int32_t minimum, int32_t maximum) {
  return static_cast<int32_t>((static_cast<int64_t>(minimum) + maximum) / 2);
}

void InitSpinControlState(SpinControlState* spin, void* associate, uint32_t style, const char* text) {
  spin->associate = associate;
  spin->style = style;
  // Vertical wins when both directions are given.
  if ((style & kSpinVertical) && (style & kSpinHorizontal)) spin->style &= ~kSpinHorizontal;
  spin->minimum = kSpinDefaultMinimum;
  spin->maximum = kSpinDefaultMaximum;
  spin->position = kSpinDefaultPosition;
  if (spin->style & kSpinRangeFromText) {
    int32_t minimum = 0, maximum = 0, position = 0;
    // A text that does not parse leaves the defaults set above.
    if (ParseSpinRangeText(text, &minimum, &maximum, &position)) {
      spin->minimum = minimum;
      spin->maximum = maximum;
      spin->position = position;
    }
  }
  spin->state = 0;
  for (uint32_t& colour : spin->colours) colour = kSpinDefaultColour;
}

// The middle pixel belongs to the upper half: at height 20, y = 10 is upper and y = 11 lower.
uint16_t SpinHalfAt(const SpinControlState& spin, int x, int y, int width, int height) {
  const bool lower = IsVertical(spin) ? y > height / 2 : x > width / 2;
  return lower ? kSpinLowerPressed : kSpinUpperPressed;
}

// The halves overlap by one pixel: at height 20 the upper covers rows 0 to 10 and the lower rows
// 10 to 19.
SpinRect GetSpinArrowRect(const SpinControlState& spin, uint16_t half, int width, int height) {
  SpinRect rect = {0, 0, width, height};
  const bool lower = half == kSpinLowerPressed;
  if (IsVertical(spin)) {
    (lower ? rect.top : rect.bottom) = lower ? height / 2 : height / 2 + 1;
  } else {
    (lower ? rect.left : rect.right) = lower ? width / 2 : width / 2 + 1;
  }
  return rect;
}

SpinStep StepSpinPosition(SpinControlState* spin) {
  const uint16_t half = PressedHalf(*spin);
  if (!half) return {false, 0, spin->position};
  // The lower half counts up and the upper down, unless the style inverts them.
  int direction = half == kSpinLowerPressed ? 1 : -1;
  if (spin->style & kSpinInverted) direction = -direction;
  const bool atLimit = direction > 0 ? spin->position >= spin->maximum : spin->position <= spin->minimum;
  if (!atLimit) spin->position += direction;
  // A step blocked at a limit still notifies, with the position unchanged, unless the style
  // silences it.
  const bool notify = !(atLimit && (spin->style & kSpinSilentAtLimits));
  return {notify, half == kSpinLowerPressed ? kSpinCodeLowerStep : kSpinCodeUpperStep, spin->position};
}

SpinEffects SpinPress(SpinControlState* spin, int x, int y, int width, int height) {
  if (spin->state & kSpinDisabled) return {0, 0};
  const uint16_t half = SpinHalfAt(*spin, x, y, width, height);
  spin->state = static_cast<uint16_t>((spin->state & ~(kSpinPressedHalves | kSpinMouseOutside)) | half);
  return {kSpinRepaintHalf | kSpinTakeStep | kSpinCaptureMouse | kSpinKillRepeat | kSpinStartDelay, half};
}

// A tick that arrives with nothing pressed only stops the timers. With the mouse outside, the
// timers run on without steps, so stepping resumes when it returns.
SpinEffects SpinTimerTick(SpinControlState* spin, unsigned timer) {
  if (timer != kSpinDelayTimer && timer != kSpinRepeatTimer) return {0, 0};
  if (!PressedHalf(*spin)) return {kSpinKillDelay | kSpinKillRepeat, 0};
  SpinEffects effects = {0, 0};
  if (timer == kSpinDelayTimer) effects.actions |= kSpinKillDelay | kSpinStartRepeat;
  if (!(spin->state & kSpinMouseOutside)) effects.actions |= kSpinTakeStep;
  return effects;
}

SpinEffects SpinMouseMove(SpinControlState* spin, int x, int y, int width, int height) {
  const uint16_t half = PressedHalf(*spin);
  if (!half) return {0, 0};
  const bool outside = !Inside(GetSpinArrowRect(*spin, half, width, height), x, y);
  const bool wasOutside = (spin->state & kSpinMouseOutside) != 0;
  // Only crossing the edge of the pressed half changes its look, so other moves repaint nothing.
  if (outside == wasOutside) return {0, 0};
  spin->state ^= kSpinMouseOutside;
  return {kSpinRepaintHalf, half};
}

SpinEffects SpinRelease(SpinControlState* spin) { return EndHold(spin); }

SpinEffects SpinCancel(SpinControlState* spin) { return EndHold(spin); }

// Takes 64-bit values so that the range can be tested before it is narrowed; ApplySpinRange itself
// checks nothing.
bool SpinRangeAccepted(int64_t minimum, int64_t maximum) {
  return minimum >= -kLargestNumber - 1 && maximum <= kLargestNumber && minimum < maximum;
}

int32_t ApplySpinRange(SpinControlState* spin, int32_t minimum, int32_t maximum, bool* recentred) {
  spin->minimum = minimum;
  spin->maximum = maximum;
  *recentred = false;
  // A position on either end counts as outside here: 100 in a new range 0..100 moves to 50 and 100
  // is returned. Since 0 can also be an old position, `recentred` tells the cases apart.
  if (spin->position > minimum && spin->position < maximum) return 0;
  const int32_t old = spin->position;
  spin->position = SpinMidPoint(minimum, maximum);
  *recentred = true;
  return spin->position == old ? 0 : old;
}

// Unlike ApplySpinRange, this accepts both ends of the range; a refused position leaves the state
// and `old` alone.
bool SetSpinPositionValue(SpinControlState* spin, int64_t position, int32_t* old) {
  if (position < spin->minimum || position > spin->maximum) return false;
  *old = spin->position;
  spin->position = static_cast<int32_t>(position);
  return true;
}

int SetSpinStyleBit(SpinControlState* spin, uint32_t bit, bool on) {
  const int before = (spin->style & bit) != 0 ? 1 : 0;
  spin->style = on ? spin->style | bit : spin->style & ~bit;
  return before;
}

uint32_t SetSpinColourValue(SpinControlState* spin, uint64_t index, uint32_t colour) {
  // The index is unsigned, so this one test also stops a negative number converted to it.
  if (index >= static_cast<uint64_t>(kSpinColourCount)) return 0;
  const uint32_t old = spin->colours[index];
  spin->colours[index] = colour;
  return old;
}

uint32_t GetSpinColourValue(const SpinControlState& spin, uint64_t index) {
  return index < static_cast<uint64_t>(kSpinColourCount) ? spin.colours[index] : 0;
}
