/*
 * Checks two value helpers with tables: SwapBytes, which reverses bytes in place, and
 * SameAtDecimals, which compares two numbers by their printed text.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "server/value_helpers.h"

namespace {

TEST(SwapBytes, ReversesTwoFourAndEightBytesInPlace) {
  struct Case {
    int size;
    // The ninth byte lies behind the largest swap and must stay 9, which shows that nothing is
    // written past eight bytes.
    uint8_t expect[9];
  } cases[] = {
      {2, {2, 1, 3, 4, 5, 6, 7, 8, 9}},
      {4, {4, 3, 2, 1, 5, 6, 7, 8, 9}},
      {8, {8, 7, 6, 5, 4, 3, 2, 1, 9}},
      {3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // other sizes change nothing
      {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {16, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {-4, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    uint8_t data[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    SwapBytes(c.size, data);
    EXPECT_EQ(std::memcmp(data, c.expect, sizeof data), 0) << "size " << c.size;
  }
}

TEST(SwapBytes, TurnsALittleEndianValueIntoItsBigEndianForm) {
  uint32_t value = 0x11223344;
  SwapBytes(4, &value);
  EXPECT_EQ(value, 0x44332211u);
}

TEST(SameAtDecimals, ComparesTheNumbersAsPrinted) {
  // At 3 decimals 0.12341 and 0.12344 both print as 0.123, at 5 they differ. The longest text is
  // -DBL_MAX at 20 decimals: a sign, 309 digits, a point and 20 decimals, 331 characters before
  // the terminator.
  struct Case {
    double a, b;
    int decimals;
    int expect;
  } cases[] = {
      {0.12341, 0.12344, 3, 1},
      {0.12341, 0.12344, 5, 0},
      {1.5, 1.5, 0, 1},
      {1.2, 1.4, 0, 1},                 // both "1"
      {1.2, 1.4, -3, 1},                // decimals below 0 count as 0
      {1.0, 1.0 + 1e-15, 10, 1},
      {1.0, 1.0 + 1e-15, 20, 0},
      {1.0, 1.0 + 1e-15, 50, 0},        // decimals above 20 count as 20, no overrun
      {1e300, 1e300, 20, 1},            // 301 digits and 20 decimals fit the text
      {DBL_MAX, DBL_MAX, 1000, 1},
      {DBL_MAX, -DBL_MAX, 20, 0},
      {-0.0001, 0.0001, 2, 0},          // "-0.00" and "0.00" print differently
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameAtDecimals(c.a, c.b, c.decimals), c.expect) << c.a << " " << c.b << " at " << c.decimals;
  }
}

}  // namespace
