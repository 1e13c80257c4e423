/*
 * Turns typed readings into numbers and rescales a full set of them against its first and last
 * member. The position in kInputs links the steps: it numbers the reading, and its percent divided
 * by 5 is the table index, so the values there must stay multiples of 5 within 0..100.
 */
#include "print_feedback.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kInputs[kFeedbackReadings] = {0, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 85, 90, 95, 100};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int FeedbackInputPercent(int k) { return k >= 0 && k < kFeedbackReadings ? kInputs[k] : 0; }

double ParseFeedbackReading(const char* text) {
  if (!text) return 0.0;
  char buffer[kFeedbackReadingChars + 1];
  size_t n = 0;
  while (n < static_cast<size_t>(kFeedbackReadingChars) && text[n]) {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = '\0';
  size_t begin = 0, end = n;
  while (begin < end && IsBlank(buffer[begin])) ++begin;
  while (end > begin && IsBlank(buffer[end - 1])) --end;
  bool negative = false;
  if (begin < end && buffer[begin] == '-') {
    negative = true;
    ++begin;
  }
  double whole = 0.0, scale = 1.0;
  bool digits = false, mark = false;
  for (size_t i = begin; i < end; ++i) {
    const char c = buffer[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (mark) {
        // For "1,25" scale becomes 0.1 and then 0.01, so whole grows from 1 to 1.2 to 1.25.
        scale /= 10.0;
        whole += (c - '0') * scale;
      } else {
        whole = whole * 10.0 + (c - '0');
      }
    } else if ((c == '.' || c == ',') && !mark) {
      mark = true;
    } else {
      return 0.0;
    }
  }
  if (!digits) return 0.0;
  return negative ? -whole : whole;
}

void NormaliseFeedbackReadings(const double readings[kFeedbackReadings], uint8_t table[21]) {
  const double a = readings[0];
  const double b = readings[kFeedbackReadings - 1];
  const double span = b - a;
  for (int k = 0; k < kFeedbackReadings; ++k) {
    double value = 0.0;
    if (span != 0.0 && std::isfinite(span)) {
      // With a = 0.1, b = 1.7 and a reading of 0.9 this is 50.5, stored as 50. Falling readings
      // work too, as both differences change sign together.
      value = (readings[k] - a) / span * 100.0 + 0.5;
      if (!(value >= 0.0)) value = 0.0;  // also a NaN
      if (value > 100.0) value = 100.0;
    }
    table[kInputs[k] / 5] = static_cast<uint8_t>(static_cast<int>(value));
  }
}
