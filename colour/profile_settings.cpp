/*
 * Reads and changes single settings of a record's current entry and previews how much of one ink
 * they give a colour. Setters test their indexes first and then fetch the entry through a helper
 * that also flags the change, so a refused call leaves the flags alone. Those flags link editing
 * to the preview: the print model is rebuilt at the next preview, not at each edit. Code that
 * alters the entry without raising the rebuild flag would get percentages from the old settings.
 */
#include "colour/profile_settings.h"

#include <cmath>
#include <cstring>

#include "colour/curve_shaping.h"
#include "colour/print_model.h"
#include "colour/profile_record.h"

namespace {

bool InRange(int value, int count) { return value >= 0 && value < count; }

// The current entry for a change: nullptr when the record is invalid; marks the change.
ProfileEntry* Changing(ProfileRecord* record) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  // The flags are raised before the value is stored and without comparing, so writing the same
  // value again also counts as a change.
  if (entry) MarkProfileChanged(record);
  return entry;
}

// Takes the field as a member pointer, so one body serves many settings and the cast follows the
// field's own type. No range is enforced: an unsigned one-byte field would keep 300 as 44.
template <typename Field>
void StoreByte(ProfileRecord* record, Field ProfileEntry::*field, int value) {
  if (ProfileEntry* entry = Changing(record)) entry->*field = static_cast<Field>(value);
}

// Widening to int keeps the sign of a signed field. An invalid record gives 0, which can also be a
// stored value.
template <typename Field>
int LoadByte(const ProfileRecord* record, Field ProfileEntry::*field) {
  const ProfileEntry* entry = CurrentProfileEntry(record);
  return entry ? static_cast<int>(entry->*field) : 0;
}

}  // namespace

void SetInkColour(ProfileRecord* record, int value, int ink, int component) {
  if (!InRange(ink, 3) || !InRange(component, 3)) return;
  // Only the low eight bits are kept, so callers should pass 0 to 255.
  if (ProfileEntry* entry = Changing(record)) entry->inkColour[ink][component] = static_cast<uint8_t>(value);
}

int GetInkColour(const ProfileRecord* record, int ink, int component) {
  const ProfileEntry* entry = CurrentProfileEntry(record);
  return entry && InRange(ink, 3) && InRange(component, 3) ? entry->inkColour[ink][component] : 0;
}

void SetColourBalance(ProfileRecord* record, int value, int ink) {
  if (!InRange(ink, 3)) return;
  // Clamping comes before the narrowing: 200 is stored as 40, while a bare cast to int8_t would
  // turn it into -56.
  if (ProfileEntry* entry = Changing(record)) entry->colourBalance[ink] = static_cast<int8_t>(ClampInt(value, -40, 40));
}

int GetColourBalance(const ProfileRecord* record, int ink) {
  const ProfileEntry* entry = CurrentProfileEntry(record);
  return entry && InRange(ink, 3) ? entry->colourBalance[ink] : 0;
}

void SetSelectiveCorrection(ProfileRecord* record, int value, int range, int ink) {
  if (!InRange(range, 16) || !InRange(ink, 4)) return;
  // Not clamped, unlike the colour balance; the value must lie in -128 to 127 for the getter to
  // answer the same number.
  if (ProfileEntry* entry = Changing(record)) entry->selectiveCorrection[range][ink] = static_cast<int8_t>(value);
}

int GetSelectiveCorrection(const ProfileRecord* record, int range, int ink) {
  const ProfileEntry* entry = CurrentProfileEntry(record);
  return entry && InRange(range, 16) && InRange(ink, 4) ? entry->selectiveCorrection[range][ink] : 0;
}

void SetInkTrapping(ProfileRecord* record, int value) { StoreByte(record, &ProfileEntry::trapping, value); }
int GetInkTrapping(const ProfileRecord* record) { return LoadByte(record, &ProfileEntry::trapping); }
void SetGcrLevel(ProfileRecord* record, int value) { StoreByte(record, &ProfileEntry::gcrLevel, value); }
int GetGcrLevel(const ProfileRecord* record) { return LoadByte(record, &ProfileEntry::gcrLevel); }
void SetUcaLevel(ProfileRecord* record, int value) { StoreByte(record, &ProfileEntry::ucaLevel, value); }
int GetUcaLevel(const ProfileRecord* record) { return LoadByte(record, &ProfileEntry::ucaLevel); }
// Anything below 1 becomes 1, so 0 and -5 both store 1, while 60 stays 60.
void SetUcaStart(ProfileRecord* record, int value) { StoreByte(record, &ProfileEntry::ucaStart, value <= 1 ? 1 : value); }
int GetUcaStart(const ProfileRecord* record) { return LoadByte(record, &ProfileEntry::ucaStart); }
void SetColourSaturation(ProfileRecord* record, int value) { StoreByte(record, &ProfileEntry::colourSaturation, value); }
int GetColourSaturation(const ProfileRecord* record) { return LoadByte(record, &ProfileEntry::colourSaturation); }
void SetBlackLevel(ProfileRecord* record, int value) { StoreByte(record, &ProfileEntry::blackLevel, value); }
int GetBlackLevel(const ProfileRecord* record) { return LoadByte(record, &ProfileEntry::blackLevel); }

// Replaces a whole curve; `points` must supply kProfileCurvePoints bytes, as no length is passed.
void SetDotGainCurve(ProfileRecord* record, const uint8_t* points, int curve) {
  if (!points || !InRange(curve, kProfileCurveCount)) return;
  if (ProfileEntry* entry = Changing(record)) std::memcpy(entry->dotGainCurves[curve], points, kProfileCurvePoints);
}

// On an invalid record or curve number `points` is not written, so a caller that reads it
// regardless must fill it beforehand.
void GetDotGainCurve(const ProfileRecord* record, uint8_t* points, int curve) {
  const ProfileEntry* entry = CurrentProfileEntry(record);
  if (entry && points && InRange(curve, kProfileCurveCount)) std::memcpy(points, entry->dotGainCurves[curve], kProfileCurvePoints);
}

void SetContrastCurve(ProfileRecord* record, const uint8_t* points, int curve) {
  if (!points || !InRange(curve, kProfileCurveCount)) return;
  if (ProfileEntry* entry = Changing(record)) std::memcpy(entry->contrastCurves[curve], points, kProfileCurvePoints);
}

void GetContrastCurve(const ProfileRecord* record, uint8_t* points, int curve) {
  const ProfileEntry* entry = CurrentProfileEntry(record);
  // The buffer needs room for kProfileCurvePoints bytes and is left as it was when a test fails.
  if (entry && points && InRange(curve, kProfileCurveCount)) std::memcpy(points, entry->contrastCurves[curve], kProfileCurvePoints);
}

void SetCurveParam(ProfileRecord* record, int value, int curve) {
  if (!InRange(curve, kProfileCurveCount)) return;
  if (ProfileEntry* entry = Changing(record)) entry->curveParams[curve] = static_cast<uint8_t>(value);
}

int GetCurveParam(const ProfileRecord* record, int curve) {
  const ProfileEntry* entry = CurrentProfileEntry(record);
  return entry && InRange(curve, kProfileCurveCount) ? entry->curveParams[curve] : 0;
}

int PreviewInkPercent(ProfileRecord* record, int r, int g, int b, int ink) {
  ProfileEntry* entry = CurrentProfileEntry(record);
  if (!entry || !record->model || !InRange(ink, 4)) return 0;
  // Many edits in a row cost a single rebuild, and further colours reuse the model until the flag
  // is raised again. The entry's data block goes in too and is nullptr when the entry has none.
  if (record->modelRebuild) {
    InitPrintModel(record->model, entry, record->entryData[record->currentEntry], 0);
    record->modelRebuild = 0;
  }
  // 255 stands for no ink, so a value the separation leaves alone counts as 0 percent.
  int v[4] = {255, 255, 255, 255};
  // The ink number is passed counted from 1, while `v` is indexed from 0.
  SeparateRgbColour(r, g, b, ink + 1, record->model, &v[0], &v[1], &v[2], &v[3]);
  // The scale is inverted, and adding 0.5 before floor rounds to the nearest percent: a value of
  // 200 gives 55 * 100 / 255 = 21.57, hence 22; 255 gives 0 and 0 gives 100.
  return ClampToInt(std::floor((255 - v[ink]) * 100 / 255.0 + 0.5), 0, 100);
}
