/*
 * Fills entries with default settings and decides whether a data block suits an entry. The
 * defaults start from a cleared standard entry that needs no block, then apply shared values and
 * the few that differ between sets. Block checks compare the stored length with the one the type
 * demands before looking at the contents.
 */
#include "colour/profile_entry.h"

#include <cstring>

namespace {

// What the default sets differ in.
struct DefaultSet {
  // Replaces the 0 that kInkColours holds for magenta's blue component.
  uint8_t magentaBlue;
  uint8_t ucaLevel;
  int8_t colourSaturation;
  uint8_t curveParam;
  bool printBlackCurve;  // the K contrast curve that lightens the black plate
};

constexpr DefaultSet kNewsprint{42, 45, 10, 35, true};
constexpr DefaultSet kCoated{40, 55, 0, 25, true};
constexpr DefaultSet kNeutral{40, 55, 0, 30, false};

// Equal to the identity up to point 3, then below it until the end: 43 instead of 50 at point 10,
// and 100 again at point 20.
constexpr uint8_t kPrintBlackCurve[kProfileCurvePoints] = {0,  5,  10, 15, 19, 23, 27, 31, 35, 39, 43,
                                                           47, 51, 56, 61, 66, 71, 76, 82, 90, 100};
constexpr uint8_t kInkColours[3][3] = {{96, 22, 5}, {2, 100, 0}, {0, 4, 93}};
constexpr int32_t kExtendedGroup[5] = {100, 10, 5, 30, 0};

const DefaultSet& ChooseSet(int set) {
  if (set == kNewsprintDefaultSet) return kNewsprint;
  if (set == kCoatedDefaultSet) return kCoated;
  return kNeutral;
}

void SetIdentityCurve(uint8_t* points) {
  for (int p = 0; p < kProfileCurvePoints; ++p) points[p] = static_cast<uint8_t>(5 * p);
}

void SetExtendedDefaults(ProfileEntry* entry) {
  entry->extendedFlag = 0;
  entry->extended516 = 1;
  entry->extended520 = 180;
  entry->extended524 = 200;
  entry->extended528 = 160;
  entry->extended532 = 0;
  entry->extended536 = 5;
  entry->extended540 = 5;
  for (auto& group : entry->extendedGroups) std::memcpy(group, kExtendedGroup, sizeof(group));
}

}  // namespace

int64_t RequiredDataLength(uint8_t type) {
  static constexpr int64_t kLengths[] = {0, kPhotoshopTableSize, kIccBlockSize};
  return type < 3 ? kLengths[type] : -1;
}

int HasPhotoshopTableMark(const uint8_t* bytes, int64_t size) {
  return bytes && size >= 3 && bytes[0] == 0x01 && bytes[1] == 0x2C && bytes[2] == 0x01 ? 1 : 0;
}

int EntryDataFits(const ProfileEntry& entry, const uint8_t* data) {
  if (!data || entry.type == kEntryStandard) return 0;
  // Compared as 64-bit values, so the -1 for an unknown type matches no stored length, not even
  // 0xFFFFFFFF.
  if (static_cast<int64_t>(entry.dataLength) != RequiredDataLength(entry.type)) return 0;
  return entry.type == kEntryIccProfiles || HasPhotoshopTableMark(data, entry.dataLength);
}

// The buffer needs limit + 1 bytes: 33 for a limit of 32. Bytes after the NUL are not cleared.
void CopyProfileText(char* out, const char* text, size_t limit) {
  size_t n = 0;
  if (text) {
    while (n < limit && text[n]) ++n;
    std::memcpy(out, text, n);
  }
  out[n] = 0;
}

int SetProfileEntryDefaults(ProfileEntry* entry, int set) {
  if (!entry) return 0;
  const DefaultSet& d = ChooseSet(set);
  // Also zeroes the padding, the reserved bytes, the monitor data and the data length, so nothing
  // from the old contents reaches a stored entry. A block owned beside the entry is not touched.
  std::memset(entry, 0, sizeof(*entry));
  entry->type = kEntryStandard;
  std::memcpy(entry->inkColour, kInkColours, sizeof(kInkColours));
  entry->inkColour[1][2] = d.magentaBlue;
  entry->gcrLevel = 60;
  entry->ucaLevel = d.ucaLevel;
  entry->ucaStart = 80;
  entry->colourSaturation = d.colourSaturation;
  entry->blackLevel = 50;
  for (int c = 0; c < kProfileCurveCount; ++c) {
    SetIdentityCurve(entry->dotGainCurves[c]);
    SetIdentityCurve(entry->contrastCurves[c]);
    entry->curveParams[c] = d.curveParam;
  }
  // Has to follow the loop, which sets curve 4 to the identity.
  if (d.printBlackCurve) std::memcpy(entry->contrastCurves[4], kPrintBlackCurve, sizeof(kPrintBlackCurve));
  SetExtendedDefaults(entry);
  return 1;
}

// Inks, GCR, UCA and black level stay as they are. The parameter becomes 30 even where the entry
// came from a set with 35 or 25.
int ResetProfileCurves(ProfileEntry* entry) {
  if (!entry) return 0;
  entry->colourSaturation = 0;
  for (int c = 0; c < kProfileCurveCount; ++c) {
    SetIdentityCurve(entry->dotGainCurves[c]);
    SetIdentityCurve(entry->contrastCurves[c]);
    entry->curveParams[c] = 30;
  }
  return 1;
}
