// The portable model of the spin-button control: its range text, the state of a
// window, one step, the press, hold, release and cancel state machine with its two
// timers, and the range, position and colour messages. The window class (Win32)
// does what the answers here ask: notify, repaint, capture, start and kill timers.
#pragma once

#include <cstdint>

// Style bits the control reads from the window style at creation.
constexpr uint32_t kSpinVertical = 0x01;     // upper and lower halves, WM_VSCROLL
constexpr uint32_t kSpinHorizontal = 0x02;   // cleared when kSpinVertical is also set
constexpr uint32_t kSpinSilentAtLimits = 0x04;
constexpr uint32_t kSpinRangeFromText = 0x08;  // "minimum,maximum,position" in the window text
constexpr uint32_t kSpinInverted = 0x10;     // the upper or left half raises the position

// State flags.
constexpr uint16_t kSpinDisabled = 0x01;
constexpr uint16_t kSpinMouseOutside = 0x04;  // the captured mouse is outside the pressed half
constexpr uint16_t kSpinUpperPressed = 0x08;  // upper or left half
constexpr uint16_t kSpinLowerPressed = 0x10;  // lower or right half
constexpr uint16_t kSpinPressedHalves = kSpinUpperPressed | kSpinLowerPressed;

// Scroll notification codes and WM_COMMAND codes sent to the associate.
constexpr int kSpinCodeUpperStep = 0;
constexpr int kSpinCodeLowerStep = 1;
constexpr int kSpinCodePositionSet = 5;
constexpr int kSpinCommandAssociateGained = 1;
constexpr int kSpinCommandAssociateLost = 2;
constexpr int kSpinCommandRangeChange = 3;

// The two timers of a held half: the first delay, then the repeat.
constexpr unsigned kSpinDelayTimer = 500;
constexpr unsigned kSpinRepeatTimer = 501;
constexpr unsigned kSpinDelayMs = 400;
constexpr unsigned kSpinRepeatMs = 50;

constexpr int kSpinColourCount = 5;  // face, arrow, shadow, highlight, frame
constexpr uint32_t kSpinDefaultColour = 0xFFFFFFFF;

constexpr int32_t kSpinDefaultMinimum = 0;
constexpr int32_t kSpinDefaultMaximum = 9;
constexpr int32_t kSpinDefaultPosition = 5;

// One per window, zero-filled at creation.
struct SpinControlState {
  void* associate;  // the window that receives the notifications
  uint32_t style;
  int32_t minimum;
  int32_t maximum;
  int32_t position;
  uint16_t state;
  uint32_t colours[kSpinColourCount];  // kSpinDefaultColour: the system's colour
};

// A run of decimal digits from text[begin] up to the next ',' or the end, at most
// 2,147,483,647. On success *value is set and *end is the index of the ',' or the end.
bool ParseSpinNumber(const char* text, int begin, int32_t* value, int* end);
// "minimum,maximum,position": false for an empty or non-digit number, fewer than three
// numbers, a number above 2,147,483,647 or minimum >= maximum. Text after the comma
// that ends the third number is ignored. A position outside minimum..maximum becomes
// the mid-point.
bool ParseSpinRangeText(const char* text, int32_t* minimum, int32_t* maximum, int32_t* position);
// (minimum + maximum) / 2 in 64 bits, truncated toward zero.
int32_t SpinMidPoint(int32_t minimum, int32_t maximum);

// Creation: style as given (kSpinHorizontal dropped when vertical), the range from
// `text` with kSpinRangeFromText (a null text or failed parse: 0..9 and 5), flags clear,
// every colour the default.
void InitSpinControlState(SpinControlState* spin, void* associate, uint32_t style, const char* text);

// Which half a point hits: the lower (right) one when y (x) is past half the height
// (width).
uint16_t SpinHalfAt(const SpinControlState& spin, int x, int y, int width, int height);

struct SpinRect {
  int left, top, right, bottom;  // right and bottom exclusive
};
// The rectangle of the half `half` (kSpinUpperPressed or kSpinLowerPressed).
SpinRect GetSpinArrowRect(const SpinControlState& spin, uint16_t half, int width, int height);

// The scroll notification a step asks for.
struct SpinStep {
  bool notify;
  int code;      // kSpinCodeUpperStep or kSpinCodeLowerStep
  int position;  // after the step
};
// One step in the direction of the pressed half; no half pressed: no move, no notice.
// A step stops at the limit (position >= maximum going up, <= minimum going down).
SpinStep StepSpinPosition(SpinControlState* spin);

// What the window must do after an input, in this order.
enum SpinActionBit : unsigned {
  kSpinRepaintHalf = 1u << 0,     // SpinEffects::half
  kSpinTakeStep = 1u << 1,        // StepSpinPosition, then notify
  kSpinCaptureMouse = 1u << 2,
  kSpinStartDelay = 1u << 3,      // kSpinDelayTimer, kSpinDelayMs
  kSpinKillDelay = 1u << 4,
  kSpinStartRepeat = 1u << 5,     // kSpinRepeatTimer, kSpinRepeatMs
  kSpinKillRepeat = 1u << 6,
  kSpinReleaseMouse = 1u << 7,
};
struct SpinEffects {
  unsigned actions;
  uint16_t half;  // the half to repaint
};

// A button press (or double click) at (x, y).
SpinEffects SpinPress(SpinControlState* spin, int x, int y, int width, int height);
// A tick of `timer`. Delay timer: becomes the repeat timer. Either steps unless the
// mouse is outside the pressed half; with no half pressed both timers are killed.
SpinEffects SpinTimerTick(SpinControlState* spin, unsigned timer);
// The captured mouse at (x, y): the pressed half pops up outside and goes down inside.
SpinEffects SpinMouseMove(SpinControlState* spin, int x, int y, int width, int height);
// Button release.
SpinEffects SpinRelease(SpinControlState* spin);
// Cancel mode or the capture lost: as a release.
SpinEffects SpinCancel(SpinControlState* spin);

// Messages. Each answers as the window does; *recentred tells that the position
// notification (code 5) is due.
// Accepted when both fit 32 bits and minimum < maximum.
bool SpinRangeAccepted(int64_t minimum, int64_t maximum);
// Stores an accepted range; a position on an end or outside becomes the mid-point.
// 0 when the position stayed, else the old position.
int32_t ApplySpinRange(SpinControlState* spin, int32_t minimum, int32_t maximum, bool* recentred);
// False and nothing stored when outside minimum..maximum (inclusive); else stored and
// *old is the position before.
bool SetSpinPositionValue(SpinControlState* spin, int64_t position, int32_t* old);
// Sets or clears a style bit; 1 when it was set before.
int SetSpinStyleBit(SpinControlState* spin, uint32_t bit, bool on);
// The old colour; 0 and nothing stored for an index outside 0..4.
uint32_t SetSpinColourValue(SpinControlState* spin, uint64_t index, uint32_t colour);
uint32_t GetSpinColourValue(const SpinControlState& spin, uint64_t index);
