/*
 * Computes sizes and positions from plain integers, without touching a window. The two drop-down
 * functions share the line height, line count and final sum, and differ only in the screen limit.
 * FitAspect scales through MulDivRounded.
 */
#include "size_fitting.h"

#include <cstdint>

namespace {

constexpr int kDropDownExtra = 20;
constexpr int kLineShrink = 3;
constexpr int kScreenReserve = 50;
constexpr int kMostItems = 1 << 20;  // far beyond any list; keeps the products in range

// One line more than the items, with negative counts taken as 0.
int LineCount(int itemCount) {
  if (itemCount < 0) itemCount = 0;
  if (itemCount > kMostItems) itemCount = kMostItems;
  return itemCount + 1;
}

int LineHeight(int textHeight) {
  return textHeight <= kLineShrink ? 1 : textHeight - kLineShrink;
}

// Summed in 64 bits and capped, because a tall line times many lines can exceed an int.
int DropDownHeight(int line, int lines) {
  const int64_t height = static_cast<int64_t>(line) * lines + kDropDownExtra;
  return height > INT32_MAX ? INT32_MAX : static_cast<int>(height);
}

}  // namespace

int32_t MulDivRounded(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t divisor = c;
  if (divisor < 0) {
    divisor = -divisor;
    product = -product;
  }
  // Half the divisor, added with the product's sign, turns truncation into rounding: 7 / 2 becomes
  // 8 / 2 = 4, and -7 / 2 becomes -8 / 2 = -4.
  const int64_t half = divisor / 2;
  const int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  if (result > INT32_MAX || result < -INT32_MAX) return -1;
  return static_cast<int32_t>(result);
}

void FitAspect(int width, int height, int referenceWidth, int referenceHeight, int* outWidth, int* outHeight) {
  *outWidth = width;
  *outHeight = height;
  if (referenceWidth <= 0 || referenceHeight <= 0) return;
  // width / height against referenceWidth / referenceHeight, cross-multiplied so that a
  // height of 0 divides nothing.
  const int64_t boxSide = static_cast<int64_t>(width) * referenceHeight;
  // For 200 x 100 against 4 x 3, 600 exceeds 400, so the width is cut to 4 + round(4 x 97 / 3) =
  // 133.
  const int64_t referenceSide = static_cast<int64_t>(referenceWidth) * height;
  if (boxSide > referenceSide) {
    *outWidth = referenceWidth + MulDivRounded(referenceWidth, height - referenceHeight, referenceHeight);
  } else if (boxSide < referenceSide) {
    *outHeight = referenceHeight + MulDivRounded(referenceHeight, width - referenceWidth, referenceWidth);
  }
}

int ComboDropDownFullHeight(int itemCount, int textHeight) {
  return DropDownHeight(LineHeight(textHeight), LineCount(itemCount));
}

int ComboDropDownHeight(int itemCount, int textHeight, int screenHeight) {
  const int line = LineHeight(textHeight);
  int lines = LineCount(itemCount);
  // With a screen of 768 and text 16 high, a line is 13 and at most 718 / 13 = 55 lines fit.
  int most = (screenHeight - kScreenReserve) / line;
  if (most < 1) most = 1;
  if (lines > most) lines = most;
  return DropDownHeight(line, lines);
}

int ControlWidthForText(int textWidth) { return static_cast<int>((textWidth + 25) * 0.75); }

void CentredWindowOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight, int* x, int* y) {
  *x = (screenWidth - windowWidth) / 2;
  *y = (screenHeight - windowHeight - 20) / 2;
}
