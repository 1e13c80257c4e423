// Helpers on 21-point profile curves (output percent at inputs 0, 5, ..., 100), used by
// the profile editor and by the print model's black-generation curves.
#pragma once
#include <cstdint>

struct ProfileRecord;

// The identity 0, 5, ..., 100 into `out`; nullptr for an invalid record.
uint8_t* GetLinearCurve(const ProfileRecord* record, uint8_t* out);
// Points 5, 7, ..., 15 become the mean of their neighbours, in order.
void SmoothCurveOdd(uint8_t* points);
// Odd points 1..19, then even points 2..18: trunc((left + right + 2 x point) / 4 + bias),
// bias 0.7 where the point lies above its input percent, else 0.3. Keeps the identity.
void SmoothCurve(uint8_t* points);
// The inverse of a curve with its abscissae limited to the input of its last rising
// point; the identity when no point rises.
void InvertCurveUpToLastRise(const uint8_t* points, uint8_t* out);
