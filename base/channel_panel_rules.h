// The rules between a channel record and the controls of the channel panel: which
// colour choices each input type offers for the output format and profile, which
// preview and encoding lists the format shows and what they select, how a format or
// encoding choice changes the record, and which profile files the profile list holds.
// The record may come from any configuration file: every field is taken as it is and
// a value no list offers shows no selection and is kept.
#pragma once
#include <cstdint>

#include "base/channel_record.h"

enum OutputFormatCode {
  kOutputTiff = 0,
  kOutputJpeg = 1,
  kOutputJpegCopy = 2,
  kOutputJpegProgressive = 3,
  kOutputEps = 4,
  kOutputDcs1 = 5,
  kOutputDcs2 = 6,
  kOutputPict = 7,
  kOutputGif = 8,
  kOutputBmp = 9,
};
constexpr int kFormatListEntries = 10;  // codes 10 and 11 have no entry

bool IsEpsFamily(int32_t format);   // EPS, DCS 1, DCS 2
bool IsJpegFamily(int32_t format);  // JPEG, JPEG Copy, JPEG Progressive
bool IsPaletteFormat(int32_t format);  // GIF, Windows BMP

// Input colours and handling kinds.
enum ColourCode { kColourBw = 0, kColourRgb = 1, kColourLab = 2, kColourCmyk = 3 };
enum ChoiceKind { kChoiceIgnore = -1, kChoiceCopy = 0, kChoiceConvert = 1 };
enum InputType { kInputBw = 0, kInputRgb = 1, kInputCmyk = 2, kInputTypes = 3 };

struct ColourChoice {
  int32_t kind;
  int32_t colour;
};
constexpr int kMaxColourChoices = 10;
struct ColourChoiceList {
  int count;
  ColourChoice entries[kMaxColourChoices];
};

// What the channel's profile can do.
struct ProfileTraits {
  bool rgbTargets;  // RGB and Lab outputs can be made
  bool cmykTarget;  // CMYK output can be made
  bool cmykSource;  // CMYK input can be converted
};
constexpr int kProfileUnreadable = -1;
// `type` the profile file's type (0 standard, 1 Photoshop table, 2 ICC) or
// kProfileUnreadable; `iccMode` counts only for ICC.
ProfileTraits ClassifyProfile(int type, int iccMode);

// The three lists (B/W, RGB/Lab, CMYK inputs) for the format and profile.
void BuildColourChoices(int32_t format, bool profileSet, const ProfileTraits& traits, ColourChoiceList lists[kInputTypes]);

// The list shown by the preview and encoding controls.
enum PanelListKind {
  kListEpsPreview,    // "No preview", "8 bit,72 dpi preview", "1 bit,72 dpi preview, No Path"
  kListDithering,     // "Use dithering", "No dithering"
  kListNoPreview,     // "No preview", "8 bit,72 dpi preview" (disabled)
  kListEpsEncoding,   // "ASCII Uncompressed", "Binary Uncompressed", five JPEG qualities
  kListEpsNoJpeg,     // the first two only (Lab output)
  kListPalette,       // "Image optimized palette", "Web optimized palette"
  kListJpegQuality,   // "No JPEG" and five qualities
};
int PanelListCount(PanelListKind kind);

struct PanelList {
  PanelListKind kind;
  int selected;  // -1 none
  bool enabled;
};

// The state of the panel's format group and colour lists for a channel.
struct ChannelPanelView {
  int formatIndex;  // -1 for a code without an entry
  ColourChoiceList colours[kInputTypes];
  int colourSelected[kInputTypes];
  PanelList preview;
  PanelList encoding;
};

// Fills `view` for `record` and makes the adjustments the panel makes: a colour
// choice that is not offered becomes the last entry of its list; an EPS family
// encoding above 0 becomes 0 with Lab output; a JPEG family encoding below 1 becomes
// 1. Applying it twice changes nothing more.
void ApplyChannelPanelRules(ChannelRecord* record, bool profileSet, const ProfileTraits& traits,
                            ChannelPanelView* view);

// The choice of entry `index` of list `inputType` written into the record.
void StoreColourChoice(ChannelRecord* record, int inputType, const ColourChoice& choice);

// Format list choice `index` (0..9).
void ApplyFormatChoice(ChannelRecord* record, int index);
// Preview list choice; stored only for formats that use it. False when not stored.
bool ApplyPreviewChoice(ChannelRecord* record, int index);
// Encoding list choice.
void ApplyEncodingChoice(ChannelRecord* record, int index);

// Profile list: a file directly in the profile folder whose extension is "prf"
// (any case) and whose base name has 1..32 characters. `baseOut` (33 bytes) gets the
// base name.
bool IsListedProfileFile(const char* fileName, char* baseOut);
constexpr int kProfileListFixedItems = 5;    // new, edit, separator, no profile, separator
constexpr int kProfileListMaxProfiles = 95;  // at most 100 items in all
constexpr int kProfileNoneItem = 3;
