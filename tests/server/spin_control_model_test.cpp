/*
 * The tests drive the state of a spin control without a window. Input functions change the state
 * and answer with a set of action bits, and the caller carries these out, including the step
 * itself, which is a separate call. A hold runs from press through the delay tick and the repeat
 * ticks to release or cancel, and the pressed half kept in the state decides which way each step
 * goes. Creation from text, geometry and the setter functions are checked on their own.
 */
#include "server/spin_control_model.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Style and flag values as the control documents them, not the production constants.
constexpr uint32_t kVertical = 0x01, kHorizontal = 0x02, kSilent = 0x04, kFromText = 0x08, kInverted = 0x10;
// The state holds the pressed half, with kOutside added while the pointer is off that half. Zero
// means that nothing is pressed.
constexpr uint16_t kOutside = 0x04, kUpper = 0x08, kLower = 0x10;

// The text counts only when the style has kFromText. A null text is allowed even then and leaves
// the defaults.
SpinControlState Make(uint32_t style, const char* text = nullptr) {
  SpinControlState spin = {};
  InitSpinControlState(&spin, nullptr, style, text);
  return spin;
}

// When `parsed` is false the three numbers are placeholders and are not compared.
struct RangeCase {
  const char* text;
  bool parsed;
  int32_t minimum, maximum, position;
};

// A position outside the range is replaced by the middle: 10,20,5 gives (10 + 20) / 2 = 15.
// Malformed text, numbers beyond 32 bits and a minimum not below the maximum fail as a whole.
const RangeCase kRangeCases[] = {
    {"0,100,150", true, 0, 100, 50},
    {"0,100,50", true, 0, 100, 50},
    {"0,100,0", true, 0, 100, 0},          // the ends are inside at creation
    {"0,100,100", true, 0, 100, 100},
    {"10,20,5", true, 10, 20, 15},
    {"0,100,50,7", true, 0, 100, 50},      // text after the third number is ignored
    {"0,100,50,x", true, 0, 100, 50},
    {"0,2147483647,7", true, 0, 2147483647, 7},
    {"2147483646,2147483647,0", true, 2147483646, 2147483647, 2147483646},  // mid-point without overflow
    {"0,100", false, 0, 0, 0},
    {"0,1a0,5", false, 0, 0, 0},
    {"-1,5,2", false, 0, 0, 0},
    {"0,99999999999,5", false, 0, 0, 0},   // beyond 32 bits
    {"0,2147483648,7", false, 0, 0, 0},
    {"100,0,50", false, 0, 0, 0},          // minimum above maximum
    {"5,5,5", false, 0, 0, 0},
    {"0,100,50x", false, 0, 0, 0},
    {",1,2", false, 0, 0, 0},
    {"0,,2", false, 0, 0, 0},
    {"0,100,", false, 0, 0, 0},
    {" 0,100,5", false, 0, 0, 0},
    {"", false, 0, 0, 0},
};

class SpinRangeText : public testing::TestWithParam<RangeCase> {};

TEST_P(SpinRangeText, ParsesThreeNumbersOrFails) {
  const RangeCase& c = GetParam();
  int32_t minimum = -7, maximum = -7, position = -7;
  ASSERT_EQ(ParseSpinRangeText(c.text, &minimum, &maximum, &position), c.parsed) << c.text;
  // The same text also goes through creation, which has no way to report failure here and must
  // fall back to the defaults.
  const SpinControlState spin = Make(kVertical | kFromText, c.text);
  if (c.parsed) {
    EXPECT_EQ(minimum, c.minimum);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(spin.position, c.position);
  } else {
    EXPECT_EQ(minimum, -7) << "nothing written on failure";
    EXPECT_EQ(spin.minimum, 0);
    EXPECT_EQ(spin.maximum, 9);
    // The default 5 is a value of its own: the middle of 0 and 9 would truncate to 4.
    EXPECT_EQ(spin.position, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinRangeText, testing::ValuesIn(kRangeCases));

TEST(SpinCreation, DefaultsAndStyle) {
  const SpinControlState both = Make(kVertical | kHorizontal, "0,100,50");  // text ignored without 0x08
  // When both directions are asked for, vertical wins and the other bit is dropped.
  EXPECT_EQ(both.style, kVertical);
  EXPECT_EQ(both.minimum, 0);
  EXPECT_EQ(both.maximum, 9);
  EXPECT_EQ(both.position, 5);
  EXPECT_EQ(both.state, 0);
  for (uint32_t colour : both.colours) EXPECT_EQ(colour, 0xFFFFFFFFu);
  EXPECT_EQ(Make(kHorizontal).style, kHorizontal);
  EXPECT_EQ(Make(kFromText, nullptr).position, 5);
}

TEST(SpinCreation, MidPointTruncatesTowardZero) {
  EXPECT_EQ(SpinMidPoint(-5, 0), -2);
  // The lowest 32-bit number is written as a subtraction because 2147483648 does not fit an int.
  // The sum is -1, and half of it truncates to 0.
  EXPECT_EQ(SpinMidPoint(-2147483647 - 1, 2147483647), 0);
  // The sum 4294967247 does not fit 32 bits, so the middle cannot be computed with a plain int
  // addition.
  EXPECT_EQ(SpinMidPoint(2147483600, 2147483647), 2147483623);
}

// For a height of 27 the middle is 13, and that row still belongs to the upper half. The arrow
// rectangles overlap there, the lower starting at 13 and the upper ending at 14, so hits must be
// decided by SpinHalfAt. The horizontal case does the same at 15 and 16.
TEST(SpinGeometry, HalvesAndHits) {
  const SpinControlState vertical = Make(kVertical);
  EXPECT_EQ(SpinHalfAt(vertical, 0, 13, 18, 27), kUpper);
  EXPECT_EQ(SpinHalfAt(vertical, 0, 14, 18, 27), kLower);
  const SpinRect lower = GetSpinArrowRect(vertical, kLower, 18, 27);
  const SpinRect upper = GetSpinArrowRect(vertical, kUpper, 18, 27);
  EXPECT_EQ(lower.top, 13);
  EXPECT_EQ(lower.bottom, 27);
  EXPECT_EQ(upper.top, 0);
  EXPECT_EQ(upper.bottom, 14);
  const SpinControlState horizontal = Make(kHorizontal);
  EXPECT_EQ(SpinHalfAt(horizontal, 15, 0, 30, 10), kUpper);
  EXPECT_EQ(SpinHalfAt(horizontal, 16, 0, 30, 10), kLower);
  EXPECT_EQ(GetSpinArrowRect(horizontal, kLower, 30, 10).left, 15);
  EXPECT_EQ(GetSpinArrowRect(horizontal, kUpper, 30, 10).right, 16);
}

// The code names the half, 0 for upper and 1 for lower, whichever way the value moves. It is
// compared only when a notice is due.
struct StepCase {
  uint32_t style;
  int32_t start;
  uint16_t half;
  bool notify;
  int code;
  int32_t after;
};

const StepCase kStepCases[] = {
    {kVertical, 5, kUpper, true, 0, 4},                              // upper lowers
    {kVertical, 5, kLower, true, 1, 6},
    {kVertical | kInverted, 5, kUpper, true, 0, 6},                  // inverted: upper raises
    {kVertical | kInverted, 99, kUpper, true, 0, 100},
    {kVertical | kInverted, 100, kUpper, true, 0, 100},              // at the limit: stays, notifies
    {kVertical | kInverted | kSilent, 100, kUpper, false, 0, 100},   // silent at the limit
    {kVertical, 0, kUpper, true, 0, 0},
    {kVertical | kSilent, 0, kUpper, false, 0, 0},
    {kVertical, 150, kLower, true, 1, 150},                          // past the limit: no further
    {kVertical, -3, kUpper, true, 0, -3},
    {kVertical, 0, 0, false, 0, 0},                                  // no half pressed: nothing
};

class SpinStepping : public testing::TestWithParam<StepCase> {};

TEST_P(SpinStepping, OneStepTowardTheHalfWithinTheLimits) {
  const StepCase& c = GetParam();
  SpinControlState spin = Make(c.style);
  spin.minimum = 0;
  spin.maximum = 100;
  // Set directly because some cases start outside the limits, such as 150, which
  // SetSpinPositionValue would refuse.
  spin.position = c.start;
  spin.state = c.half;
  const SpinStep step = StepSpinPosition(&spin);
  EXPECT_EQ(step.notify, c.notify);
  if (c.notify) {
    EXPECT_EQ(step.code, c.code);
  }
  EXPECT_EQ(step.position, c.after);
  EXPECT_EQ(spin.position, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinStepping, testing::ValuesIn(kStepCases));

class SpinHold : public testing::Test {
 protected:
  // An inverted vertical spin 18 x 27 at 99 of 0..100; counts the notified steps.
  SpinControlState spin = Make(kVertical | kInverted | kFromText, "0,100,99");
  int notices = 0;

  // Plays the part of the window, but carries out only the step. Timer and mouse actions are just
  // returned, so a test has to send the ticks itself.
  unsigned Run(SpinEffects effects) {
    if (effects.actions & kSpinTakeStep) notices += StepSpinPosition(&spin).notify ? 1 : 0;
    return effects.actions;
  }
};

TEST_F(SpinHold, PressDelayRepeatPauseAndRelease) {
  // Row 2 is in the upper half, which raises here. The first step, 99 to 100, comes with the press
  // and does not wait for the delay.
  unsigned a = Run(SpinPress(&spin, 9, 2, 18, 27));
  EXPECT_EQ(spin.state, kUpper);
  EXPECT_TRUE((a & kSpinRepaintHalf) && (a & kSpinTakeStep) && (a & kSpinCaptureMouse) && (a & kSpinStartDelay));
  EXPECT_EQ(spin.position, 100);
  EXPECT_EQ(notices, 1);

  // Timer 500 is the delay and 501 the repeat. The first delay tick ends the delay, starts the
  // repeat and steps at once; the value is already at 100, but without kSilent that still
  // notifies.
  a = Run(SpinTimerTick(&spin, 500));
  EXPECT_TRUE((a & kSpinKillDelay) && (a & kSpinStartRepeat) && (a & kSpinTakeStep));
  a = Run(SpinTimerTick(&spin, 501));
  EXPECT_EQ(a, static_cast<unsigned>(kSpinTakeStep));
  EXPECT_EQ(notices, 3);
  EXPECT_EQ(spin.position, 100);

  SpinEffects moved = SpinMouseMove(&spin, 9, 20, 18, 27);  // into the other half
  EXPECT_EQ(moved.actions, static_cast<unsigned>(kSpinRepaintHalf));
  // The half to repaint is the pressed one, not the one now under the pointer.
  EXPECT_EQ(moved.half, kUpper);
  EXPECT_EQ(spin.state, kUpper | kOutside);
  EXPECT_EQ(SpinMouseMove(&spin, 9, 25, 18, 27).actions, 0u);  // still outside: nothing to repaint
  EXPECT_EQ(Run(SpinTimerTick(&spin, 501)) & kSpinTakeStep, 0u);
  EXPECT_EQ(notices, 3);

  // Row 13 is the last one of the upper half, so the pointer is back inside.
  EXPECT_EQ(SpinMouseMove(&spin, 9, 13, 18, 27).actions, static_cast<unsigned>(kSpinRepaintHalf));
  a = Run(SpinTimerTick(&spin, 501));  // resumes on the next repeat tick, no new delay
  EXPECT_EQ(a, static_cast<unsigned>(kSpinTakeStep));
  EXPECT_EQ(notices, 4);

  // Release asks for both timers to be killed, although only the repeat is still running at this
  // point.
  const SpinEffects up = SpinRelease(&spin);
  EXPECT_TRUE((up.actions & kSpinKillDelay) && (up.actions & kSpinKillRepeat) && (up.actions & kSpinReleaseMouse));
  EXPECT_TRUE(up.actions & kSpinRepaintHalf);
  EXPECT_EQ(up.half, kUpper);
  EXPECT_EQ(spin.state, 0);
}

// The press moves 99 to 100 and notifies. Both ticks then find the value at its limit and stay
// quiet, so the count remains 1.
TEST_F(SpinHold, SilentAtTheLimitNotifiesOnlyTheFirstStep) {
  spin.style |= kSilent;
  Run(SpinPress(&spin, 9, 2, 18, 27));
  Run(SpinTimerTick(&spin, 500));
  Run(SpinTimerTick(&spin, 501));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(spin.position, 100);
}

TEST_F(SpinHold, CancelAndLateTicksStopTheRepeat) {
  Run(SpinPress(&spin, 9, 20, 18, 27));  // lower half lowers when inverted
  EXPECT_EQ(spin.position, 98);
  Run(SpinTimerTick(&spin, 500));
  const SpinEffects cancel = SpinCancel(&spin);
  EXPECT_TRUE((cancel.actions & kSpinKillDelay) && (cancel.actions & kSpinKillRepeat) &&
              (cancel.actions & kSpinReleaseMouse));
  EXPECT_EQ(cancel.half, kLower);
  EXPECT_EQ(spin.state, 0);
  for (unsigned timer : {500u, 501u}) {
    // With nothing pressed, a late tick of either timer takes no step and asks again for both to
    // be killed. The value therefore stays at 97, reached by the press and one delay tick.
    const unsigned a = Run(SpinTimerTick(&spin, timer));  // queued before the cancel
    EXPECT_EQ(a, static_cast<unsigned>(kSpinKillDelay | kSpinKillRepeat)) << timer;
  }
  EXPECT_EQ(spin.position, 97);
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(SpinTimerTick(&spin, 7).actions, 0u);  // not a timer of the spin
  EXPECT_EQ(SpinRelease(&spin).actions & kSpinRepaintHalf, 0u);  // nothing pressed: nothing to repaint
}

// No action at all comes back, so the mouse is not captured and no timer starts.
TEST_F(SpinHold, DisabledIgnoresPresses) {
  spin.state = kSpinDisabled;
  EXPECT_EQ(SpinPress(&spin, 9, 2, 18, 27).actions, 0u);
  EXPECT_EQ(spin.position, 99);
}

// Unlike at creation, a position exactly on an end is moved to the middle here. The result is the
// old position if it changed and 0 otherwise: for 4 in 4..5 the middle is 4 again, giving 0
// although `recentred` is true.
TEST(SpinMessages, RangeRecentresOnAnEndOrOutside) {
  struct Case {
    int32_t position;
    int64_t minimum, maximum;
    bool accepted, recentred;
    int32_t result, after;
  } cases[] = {
      {10, 10, 20, true, true, 10, 15},
      {20, 10, 20, true, true, 20, 15},
      {12, 10, 20, true, false, 0, 12},
      {50, 10, 20, true, true, 50, 15},
      {5, 4, 5, true, true, 5, 4},
      {4, 4, 5, true, true, 0, 4},   // re-centred to itself: no change reported
      {5, 20, 10, false, false, 0, 5},
      {5, 10, 10, false, false, 0, 5},
      {5, 0, 2147483648LL, false, false, 0, 5},
      {5, -2147483649LL, 0, false, false, 0, 5},
  };
  for (const Case& c : cases) {
    SpinControlState spin = Make(0);
    spin.position = c.position;
    // The limits arrive as 64-bit numbers and must pass this check before they are narrowed below.
    // Otherwise 2147483648 would turn into another number.
    ASSERT_EQ(SpinRangeAccepted(c.minimum, c.maximum), c.accepted) << c.minimum << ".." << c.maximum;
    if (!c.accepted) continue;
    bool recentred = false;
    EXPECT_EQ(ApplySpinRange(&spin, static_cast<int32_t>(c.minimum), static_cast<int32_t>(c.maximum), &recentred),
              c.result);
    EXPECT_EQ(recentred, c.recentred);
    EXPECT_EQ(spin.position, c.after);
    EXPECT_EQ(spin.minimum, c.minimum);
    EXPECT_EQ(spin.maximum, c.maximum);
  }
}

TEST(SpinMessages, PositionStyleAndColours) {
  SpinControlState spin = Make(kVertical | kFromText, "0,100,50");
  int32_t old = -9;
  EXPECT_FALSE(SetSpinPositionValue(&spin, 101, &old));
  EXPECT_FALSE(SetSpinPositionValue(&spin, -1, &old));
  // Cut to 32 bits this would be 0, a valid position, so the range check has to see the full
  // value.
  EXPECT_FALSE(SetSpinPositionValue(&spin, 4294967296LL, &old));
  EXPECT_EQ(old, -9);
  EXPECT_EQ(spin.position, 50);
  ASSERT_TRUE(SetSpinPositionValue(&spin, 100, &old));
  EXPECT_EQ(old, 50);
  ASSERT_TRUE(SetSpinPositionValue(&spin, 0, &old));
  EXPECT_EQ(old, 100);

  // The result is the former state of the bit, 0 or 1, not the new one.
  EXPECT_EQ(SetSpinStyleBit(&spin, kSilent, true), 0);
  EXPECT_EQ(SetSpinStyleBit(&spin, kSilent, true), 1);
  EXPECT_EQ(SetSpinStyleBit(&spin, kSilent, false), 1);
  EXPECT_EQ(spin.style & kSilent, 0u);

  EXPECT_EQ(SetSpinColourValue(&spin, 2, 0x123456), 0xFFFFFFFFu);
  // Each call returns the colour it replaces, and 0xFFFFFFFF can be stored again to get back to
  // the initial value.
  EXPECT_EQ(SetSpinColourValue(&spin, 2, 0xFFFFFFFF), 0x123456u);
  // A bad index changes nothing that is checked here and returns 0, which looks the same as a
  // stored colour of 0.
  EXPECT_EQ(SetSpinColourValue(&spin, 5, 0x111111), 0u);
  EXPECT_EQ(SetSpinColourValue(&spin, 0xFFFFFFFFFFFFFFFFull, 0x111111), 0u);
  EXPECT_EQ(GetSpinColourValue(spin, 5), 0u);
  EXPECT_EQ(GetSpinColourValue(spin, 2), 0xFFFFFFFFu);
}

}  // namespace
