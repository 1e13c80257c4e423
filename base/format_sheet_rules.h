// The rules between a channel record and the pages of the file-format options sheet
// (EPS, JPEG, TIFF, input formats, job files): what each control shows for the stored
// bytes and what goes back into the record when the sheet is closed with OK. Core: the
// pages move these states to and from their controls.
#pragma once
#include <cstdint>

#include "base/channel_record.h"

struct NumberRange {
  int64_t minimum;
  int64_t maximum;
};

// The numbers the EPS writer can use: screen rulings (lpi), screen angles (degrees)
// and the resolution of the DCS proof image.
constexpr NumberRange kScreenFrequencyRange{1, 999};
constexpr NumberRange kScreenAngleRange{0, 360};
constexpr NumberRange kProofResolutionRange{1, 9999};

// JPEG quality levels: five levels of 50..100 with their defaults.
constexpr int kJpegLevelCount = 5;
constexpr int32_t kJpegLevelMinimum = 50;
constexpr int32_t kJpegLevelMaximum = 100;
constexpr int32_t kJpegDefaultLevels[kJpegLevelCount] = {95, 85, 75, 70, 65};

// Entries of the lists of the sheet.
constexpr int kProofColourEntries = 2;     // B/W, CMYK
constexpr int kProofUnitEntries = 2;       // pixel/inch, pixel/cm
constexpr int kProofEncodingEntries = 7;   // ASCII, binary, five JPEG qualities
constexpr int kSamplingEntries = 2;        // 4,1,1 and 1,1,1
constexpr int kPhotoCdPackEntries = 6;     // the six image pack sizes

// The selection a list shows for a stored value: the value when it is an entry's
// index, else -1 (no selection).
int ListSelectionFor(int32_t stored, int entries);
// The value a list stores: its selection when it is an entry's index; with no
// selection the stored value is kept.
int32_t ListValueToStore(int selection, int entries, int32_t stored);

// A number edit's text as stored when the page closes: the number when it is one of
// the range, else the stored value (the pages refuse such an entry while the edit can
// be changed; a disabled edit keeps the field).
int32_t NumberToStore(const char* text, NumberRange range, int32_t stored);

// The up-down position shown for a stored JPEG level, and the level stored for a
// position: both within 50..100.
int32_t JpegLevelInRange(int32_t level);

// Flag words rebuilt whole from their check boxes: bit i is set when checks[i].
int32_t FlagWordFromChecks(const bool* checks, int count);
bool FlagBit(int32_t word, int bit);

// The proof profile list of the EPS page: items 0..4 are fixed (create, edit, a
// separator, "No profile", a separator), profiles follow.
enum class ProfileItemAction { kCreateProfile, kEditProfile, kKeep, kClearProfile, kTakeItemName };
ProfileItemAction ProofProfileItemAction(int item);
// True after the actions that leave the list showing another item than the stored
// profile (create, edit, separators): the stored profile is selected again.
bool ReselectsStoredProfile(ProfileItemAction action);
// A profile name that the 33-byte profile fields and "%s\Profiles\%s.prf" can hold:
// 1..32 characters.
bool IsStorableProfileName(const char* name);

// The state of each page's controls, read from a record and written back.
struct EpsPageState {
  bool includeScreen;
  int32_t frequencies[5];  // B/W, cyan, magenta, yellow, black
  int32_t angles[5];
  bool accurateScreening;
  bool macCharactersInNames;
  bool includeProof;
  int proofColour;  // list selections, -1 none
  int32_t proofResolution;
  int proofUnit;
  int proofEncoding;
};

struct JpegPageState {
  int32_t levels[kJpegLevelCount];
  int sampling[kJpegLevelCount];  // list selections, -1 none
};

struct TiffPageState {
  bool readEmbeddedIcc;
  bool preserveEmbeddedIcc;
  bool storeIccInRgb;
  char profilePath[256];
  bool flags[3];  // no Photoshop tags, no DIT tags, Intel byte order
};

struct InputFormatsPageState {
  int photoCdPack;  // list selection, -1 none
  bool openCameraRaw;
};

struct QdlPageState {
  bool flags[4];  // set date, use template, add template text, clear empty fields
  char templatePath[256];
};

void ReadEpsPage(const ChannelRecord& record, EpsPageState* state);
void WriteEpsPage(const EpsPageState& state, ChannelRecord* record);
void ReadJpegPage(const ChannelRecord& record, JpegPageState* state);
void WriteJpegPage(const JpegPageState& state, ChannelRecord* record);
void SetJpegDefaults(JpegPageState* state);
void ReadTiffPage(const ChannelRecord& record, TiffPageState* state);
void WriteTiffPage(const TiffPageState& state, ChannelRecord* record);
void ReadInputFormatsPage(const ChannelRecord& record, InputFormatsPageState* state);
void WriteInputFormatsPage(const InputFormatsPageState& state, ChannelRecord* record);
void ReadQdlPage(const ChannelRecord& record, QdlPageState* state);
void WriteQdlPage(const QdlPageState& state, ChannelRecord* record);
