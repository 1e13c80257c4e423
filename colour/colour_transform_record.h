// The records of one colour pass: the settings block the conversion job fills, and the
// transform attached to it from open to free, which owns a copy of the profile entry and
// the tables that the pass looks up per pixel. Memory only.
#pragma once
#include <cstdint>

#include "colour/grid_tables.h"
#include "colour/kcms_link.h"
#include "colour/profile_entry.h"

// Colour modes of the engine.
constexpr uint32_t kColourModeGrey = 0;
constexpr uint32_t kColourModeRgb = 1;
constexpr uint32_t kColourModeCmyk = 2;
constexpr uint32_t kColourModeLab = 7;

// The table slots of a transform.
enum ColourTableSlot {
  kGreyTable = 0,
  kTableA,
  kTableB,
  kTableC,
  kBlackTable,
  kPairTableP,
  kPairTableQ,
  kBlackCorrectionL,
  kBlackCorrectionA,
  kBlackCorrectionB,
  kColourTableSlots
};

constexpr int32_t kBlackTableSmall = 65536;  // 256 x 256, by (max, min) of r, g, b

// Answers non-zero to cancel a table build; percent 0..100.
using TableProgress = int (*)(void* user, int percent);

struct ColourTransform;
// The row loop of a pass, chosen once when the transform is opened.
using ColourRowApply = void (*)(ColourTransform& transform, uint8_t* source, uint8_t* destination, int64_t pixels);

struct ColourTransform {
  ProfileEntry entry;       // the profile's entry (all zeros without a profile)
  uint8_t* entryData;       // the entry's own data block, entry.dataLength bytes, or nullptr
  uint8_t* tables[kColourTableSlots];  // owned, MemAlloc
  int32_t photoshop;        // 1 when the profile is used and holds a Photoshop table
  int32_t tableKind;        // RGB to grey/RGB: 1 three-dimensional, 0 curves; RGB to CMYK: black table bytes
  int32_t chainMode;        // 0 none, 1 chain only, 2 tables then chain
  int32_t outputInverted;   // 1 once the tables were inverted for output CMYK polarity 1
  GridIndexTables grid;     // one per transform: a second pass never shares them
  LuminanceWeights weights;
  ColourRowApply apply;     // the pass's row loop; nullptr until the open succeeded
  int32_t useCache;         // 1 when the tables may be loaded from and saved to a cache file
  KcmsLinkRecord link;      // the ICC chain of chain modes 1 and 2
  char chainMessage[256];   // why the chain could not be built, when it could not
};

// A profile its user read once (the conversion job, at the start of a file). A pass
// whose profile path is `path` takes this entry and data block in place of the file, so
// a ".prf" replaced while a file is converted reaches only the next file.
struct HeldProfile {
  const char* path;
  const ProfileEntry* entry;
  const uint8_t* data;  // entry->dataLength bytes, or nullptr
};

struct ColourTransformSettings {
  char tableBasePath[128];   // "ColorTables" folder and profile base name, gamma appended at open
  char profilePath[128];
  char profileName[40];
  double gamma;
  double secondTone;
  uint32_t inputMode;
  uint32_t outputMode;
  int32_t inputByteOrder;    // 1: three-byte pixels stored with first and third bytes exchanged
  int32_t outputByteOrder;
  int32_t useProfile;
  int32_t sourcePolarity;    // 1: CMYK bytes are ink amounts; 0: inverted (255 = no ink)
  int32_t outputPolarity;
  ColourTransform* transform;
  char monitorProfilePath[256];
  const HeldProfile* heldProfile;  // or nullptr: the profile is read from its file
};
