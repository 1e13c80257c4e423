// One set of separation settings (968 bytes, little-endian). Entries are stored unchanged
// in ".prf" profile files, in profile group files and in colour-table cache files, so
// every offset below is part of those formats. The data block an entry may own (a
// Photoshop separation table or an ICC block) lives beside the entry; the entry's
// address slot is always written as 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "colour/monitor_record.h"

constexpr int kProfileEntrySize = 968;
constexpr int kProfileEntrySizeV2 = 636;  // entries of version-2 group files end here
constexpr int kProfileNameSize = 33;      // 32 characters and a NUL
constexpr int kProfileCurvePoints = 21;   // output percent at inputs 0, 5, ..., 100
constexpr int kProfileCurveCount = 5;     // 0 black-and-white, 1 C, 2 M, 3 Y, 4 K

// Entry types and the data block each needs.
constexpr uint8_t kEntryStandard = 0;
constexpr uint8_t kEntryPhotoshopTable = 1;
constexpr uint8_t kEntryIccProfiles = 2;
constexpr uint32_t kPhotoshopTableSize = 252327;
constexpr uint32_t kIccBlockSize = 26052;

// Default sets chosen by number; every other number gives the neutral set.
constexpr int kNewsprintDefaultSet = 20;
constexpr int kCoatedDefaultSet = 21;
constexpr int kNeutralDefaultSet = 22;

struct ProfileEntry {
  uint8_t type;                                        // 0
  uint8_t inkColour[3][3];                             // 1: ink (C, M, Y) by component (R, G, B), percent
  int8_t colourBalance[3];                             // 10: -40..40
  int8_t selectiveCorrection[16][4];                   // 13: range by ink (C, M, Y, K), -100..100
  uint8_t reserved77[48];                              // 77
  int8_t trapping;                                     // 125: -50..50
  uint8_t gcrLevel;                                    // 126: 0..100
  uint8_t ucaLevel;                                    // 127: 0..100
  uint8_t ucaStart;                                    // 128: 1..100
  int8_t colourSaturation;                             // 129: -50..50
  uint8_t blackLevel;                                  // 130: 0..100
  uint8_t dotGainCurves[kProfileCurveCount][kProfileCurvePoints];   // 131
  uint8_t contrastCurves[kProfileCurveCount][kProfileCurvePoints];  // 236
  uint8_t curveParams[kProfileCurveCount];             // 341: dot-gain parameter, 30 = no change
  uint8_t reserved346[2];                              // 346
  MonitorRecord monitor;                               // 348: monitor data of the job, 0 when none
  char tableName[128];                                 // 384: last path component of the loaded table
  // Extended block (512..627): defaulted, stored, copied; the engine does not read it.
  uint8_t extendedFlag;                                // 512
  uint8_t pad513[3];
  int32_t extended516;
  int32_t extended520;
  int32_t extended524;
  int32_t extended528;
  uint8_t extended532;
  uint8_t pad533[3];
  int32_t extended536;
  int32_t extended540;
  uint8_t extendedGroupFlags[4];                       // 544
  int32_t extendedGroups[4][5];                        // 548
  uint32_t dataLength;                                 // 628: 0, 252,327 or 26,052
  uint32_t dataAddress;                                // 632: meaningless outside memory, written 0
  uint8_t reserved636[60];                             // 636 (absent from version-2 entries)
  int32_t rgbAdjustFlag;                               // 696
  int32_t hueRotation;                                 // 700: degrees
  int32_t saturationChange;                            // 704: percent
  int32_t lightnessChange;                             // 708: percent
  uint8_t reserved712[256];                            // 712
};
static_assert(sizeof(ProfileEntry) == kProfileEntrySize, "ProfileEntry is 968 bytes");
static_assert(offsetof(ProfileEntry, inkColour) == 1, "entry layout");
static_assert(offsetof(ProfileEntry, colourBalance) == 10, "entry layout");
static_assert(offsetof(ProfileEntry, selectiveCorrection) == 13, "entry layout");
static_assert(offsetof(ProfileEntry, trapping) == 125, "entry layout");
static_assert(offsetof(ProfileEntry, gcrLevel) == 126, "entry layout");
static_assert(offsetof(ProfileEntry, ucaLevel) == 127, "entry layout");
static_assert(offsetof(ProfileEntry, ucaStart) == 128, "entry layout");
static_assert(offsetof(ProfileEntry, colourSaturation) == 129, "entry layout");
static_assert(offsetof(ProfileEntry, blackLevel) == 130, "entry layout");
static_assert(offsetof(ProfileEntry, dotGainCurves) == 131, "entry layout");
static_assert(offsetof(ProfileEntry, contrastCurves) == 236, "entry layout");
static_assert(offsetof(ProfileEntry, curveParams) == 341, "entry layout");
static_assert(offsetof(ProfileEntry, monitor) == 348, "entry layout");
static_assert(offsetof(ProfileEntry, tableName) == 384, "entry layout");
static_assert(offsetof(ProfileEntry, extendedFlag) == 512, "entry layout");
static_assert(offsetof(ProfileEntry, extended516) == 516, "entry layout");
static_assert(offsetof(ProfileEntry, extended528) == 528, "entry layout");
static_assert(offsetof(ProfileEntry, extended532) == 532, "entry layout");
static_assert(offsetof(ProfileEntry, extended536) == 536, "entry layout");
static_assert(offsetof(ProfileEntry, extended540) == 540, "entry layout");
static_assert(offsetof(ProfileEntry, extendedGroupFlags) == 544, "entry layout");
static_assert(offsetof(ProfileEntry, extendedGroups) == 548, "entry layout");
static_assert(offsetof(ProfileEntry, dataLength) == 628, "entry layout");
static_assert(offsetof(ProfileEntry, dataAddress) == 632, "entry layout");
static_assert(offsetof(ProfileEntry, reserved636) == 636, "entry layout");
static_assert(offsetof(ProfileEntry, rgbAdjustFlag) == 696, "entry layout");
static_assert(offsetof(ProfileEntry, hueRotation) == 700, "entry layout");
static_assert(offsetof(ProfileEntry, saturationChange) == 704, "entry layout");
static_assert(offsetof(ProfileEntry, lightnessChange) == 708, "entry layout");
static_assert(offsetof(ProfileEntry, reserved712) == 712, "entry layout");

// The data-block length an entry of `type` must carry: 0, 252,327 or 26,052; -1 for a
// type the engine does not know.
int64_t RequiredDataLength(uint8_t type);

// 1 when `data` is a block the entry's type can use: a Photoshop table of the right
// length beginning 01 2C 01 for type 1, an ICC block of the right length for type 2.
int EntryDataFits(const ProfileEntry& entry, const uint8_t* data);

// 1 when the bytes begin like a Photoshop separation table (01 2C 01).
int HasPhotoshopTableMark(const uint8_t* bytes, int64_t size);

// Copies at most `limit` characters of `text` (none: empty) and a NUL into `out`.
void CopyProfileText(char* out, const char* text, size_t limit);

// Fills a whole entry with default set `set` (all other bytes 0) and answers 1.
int SetProfileEntryDefaults(ProfileEntry* entry, int set);
// Colour saturation 0, all contrast and dot-gain curves to the identity, all dot-gain
// parameters to 30; answers 1.
int ResetProfileCurves(ProfileEntry* entry);
