/*
 * Two independent helpers that keep no state.
 */
#include "value_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Room for the widest fixed-notation double: 309 integer digits, sign, point and 20
// decimals.
constexpr int kNumberTextSize = 400;
constexpr int kMostDecimals = 20;

void PrintFixed(char (&text)[kNumberTextSize], double value, int decimals) {
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
}

}  // namespace

void SwapBytes(int size, void* data) {
  if (size != 2 && size != 4 && size != 8) return;
  auto* bytes = static_cast<unsigned char*>(data);
  std::reverse(bytes, bytes + size);
}

int SameAtDecimals(double a, double b, int decimals) {
  // The clamp keeps the longest possible text within kNumberTextSize.
  decimals = std::clamp(decimals, 0, kMostDecimals);
  char textA[kNumberTextSize];
  char textB[kNumberTextSize];
  PrintFixed(textA, a, decimals);
  PrintFixed(textB, b, decimals);
  // Compared as printed: 0.96 and 1.04 agree at one decimal as 1.0, while -0.04 and 0.04 differ,
  // since the first prints as -0.0.
  return std::strcmp(textA, textB) == 0 ? 1 : 0;
}
