/*
 * Turns the entries of a curve page's boxes and spins into checked point values, and stores a
 * point with the smoothing that follows it. The parser and the spin step write *value only when
 * they answer true, so a refused entry leaves the caller's number as it was.
 */
#include "colour/curve_editing.h"

#include "colour/profile_curves.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Box 9 holds point 14 and box 10 point 16: the odd points 5 to 15 have no box.
int CurvePointOfEditBox(int box) {
  if (box < 0 || box >= kCurveEditBoxes) return -1;
  if (box < 5) return box;
  if (box < 10) return 2 * box - 4;
  return box + 6;
}

int InputPercentOfEditBox(int box) {
  const int point = CurvePointOfEditBox(box);
  return point < 0 ? -1 : point * 5;
}

bool ParseCurvePointText(const char* text, int* value) {
  if (!text) return false;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int number = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (number <= 1000) number = number * 10 + (*p - '0');  // beyond 100 it only has to stay out of range
  }
  while (IsBlank(*p)) ++p;
  if (*p != '\0' || digits == 0) return false;
  // "-0" passes as 0; a minus before any other number is refused.
  if (negative && number != 0) return false;
  if (number > 100) return false;
  *value = number;
  return true;
}

bool CurveSpinStep(int code, int position, int old, int maximum, int* value) {
  int next;
  if (code == 0 || code == 1) {
    // With maximum 45, an old value of 60 steps down to 44, while a step up gives 46 and is
    // refused below.
    const int from = old < 0 ? 0 : (old > maximum ? maximum : old);
    next = code == 0 ? from + 1 : from - 1;
  } else if (code == 5) {
    return false;
  } else {
    next = position < 0 ? 0 : (position > maximum ? maximum : position);
  }
  if (next < 0 || next > maximum || next == old) return false;
  *value = next;
  return true;
}

void SetCurvePointSmoothed(uint8_t* curve, int point, int value) {
  if (point < 0 || point > 20) return;
  curve[point] = static_cast<uint8_t>(value < 0 ? 0 : (value > 100 ? 100 : value));
  SmoothCurveOdd(curve);
}
