// Setting-by-setting access to a profile record's current entry, for the profile editor.
// Setters do nothing on an invalid record or an index out of range, and otherwise set
// the modified and model-rebuild flags; getters answer 0 (or leave the output empty).
#pragma once
#include <cstdint>

struct ProfileRecord;

void SetInkColour(ProfileRecord* record, int value, int ink, int component);
int GetInkColour(const ProfileRecord* record, int ink, int component);
void SetColourBalance(ProfileRecord* record, int value, int ink);  // clamped to -40..40
int GetColourBalance(const ProfileRecord* record, int ink);
void SetSelectiveCorrection(ProfileRecord* record, int value, int range, int ink);
int GetSelectiveCorrection(const ProfileRecord* record, int range, int ink);
void SetInkTrapping(ProfileRecord* record, int value);
int GetInkTrapping(const ProfileRecord* record);
void SetGcrLevel(ProfileRecord* record, int value);
int GetGcrLevel(const ProfileRecord* record);
void SetUcaLevel(ProfileRecord* record, int value);
int GetUcaLevel(const ProfileRecord* record);
void SetUcaStart(ProfileRecord* record, int value);  // at least 1
int GetUcaStart(const ProfileRecord* record);
void SetColourSaturation(ProfileRecord* record, int value);
int GetColourSaturation(const ProfileRecord* record);
void SetBlackLevel(ProfileRecord* record, int value);
int GetBlackLevel(const ProfileRecord* record);
void SetDotGainCurve(ProfileRecord* record, const uint8_t* points, int curve);
void GetDotGainCurve(const ProfileRecord* record, uint8_t* points, int curve);
void SetContrastCurve(ProfileRecord* record, const uint8_t* points, int curve);
void GetContrastCurve(const ProfileRecord* record, uint8_t* points, int curve);
void SetCurveParam(ProfileRecord* record, int value, int curve);
int GetCurveParam(const ProfileRecord* record, int curve);

// The percent 0..100 of ink 0..3 (C, M, Y, K) the current settings give the colour; 0 for
// an invalid record or ink. Rebuilds the record's print model first when a change asked.
int PreviewInkPercent(ProfileRecord* record, int r, int g, int b, int ink);
