// Tone curves of a job and of a profile: the density curve of the job's gamma, the
// second-tone curve, the job's combined tone curve, and the dot-gain and tone curves
// driven by a profile's per-curve parameter. All are 256-byte curves.
#pragma once
#include <cstdint>

#include "colour/profile_entry.h"

// The density curve of gamma g (the identity when g is at most 1).
void BuildGammaCurve(uint8_t* out, double gamma);
// The second-tone curve of t (the identity when t is at most 1).
void BuildSecondToneCurve(double value, uint8_t* out);
// The job's tone curve: second-tone(t)[density(g)[i]], flat runs filled and smoothed.
void BuildDensityCurve(uint8_t* out, double gamma, double secondTone);
// The dot-gain tone curve of profile curve 0..4 (its parameter at entry byte 341 + curve;
// 30 and curves out of range give the identity).
void BuildDotGainCurve(const ProfileEntry* entry, uint8_t* out, int curve);
// The tone curve of profile curve 0..4 for gamma g (the identity for g = 0).
void BuildToneCurve(const ProfileEntry* entry, uint8_t* out, int curve, double gamma);
