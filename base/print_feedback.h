// The print-result feedback of the dot-gain page: fifteen measured readings of a
// printed test wedge (at 0, 5, 10, 15, 20, 30, ..., 80, 85, 90, 95, 100 %) become the
// entries of a 21-point curve, scaled so that the 0 % reading gives 0 and the 100 %
// reading 100. Core: texts and numbers in, table out.
#pragma once
#include <cstdint>

constexpr int kFeedbackReadings = 15;
constexpr int kFeedbackReadingChars = 15;  // an edit box holds at most this many

// The input percent of reading k (0..14).
int FeedbackInputPercent(int k);

// A reading: blanks around it allowed, an optional "-", digits with at most one "."
// or "," (the decimal mark). Anything else, and empty text, reads as 0. At most the
// first kFeedbackReadingChars characters are read.
double ParseFeedbackReading(const char* text);

// Sets entry p / 5 of each reading's input p to trunc((reading - a) / (b - a) x 100
// + 0.5), limited to 0..100 before it becomes a whole number; a and b are the readings
// at 0 % and 100 %. Equal a and b give 0. The six entries of 25, 35, ..., 75 % keep their
// values.
void NormaliseFeedbackReadings(const double readings[kFeedbackReadings], uint8_t table[21]);
