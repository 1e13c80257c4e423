// Small value helpers of the windows: byte-order reversal of one value and the
// comparison of two numbers as they are shown with a number of decimals.
#pragma once

// Reverses the order of the 2, 4 or 8 bytes at `data` in place; any other size
// changes nothing.
void SwapBytes(int size, void* data);

// 1 when a and b print the same in fixed notation with `decimals` decimals (clamped
// to 0..20), else 0.
int SameAtDecimals(double a, double b, int decimals);
