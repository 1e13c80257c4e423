// The rules between the channel options sheet's controls and the channel record: the
// object-name handling bits, folder fields relative to the input folder, the default
// extensions, what counts as a change of the Macintosh-registered extensions, the
// kept-characters range and the next-number text. Core: texts and records in and out.
#pragma once
#include <cstdint>
#include <string>

#include "base/channel_record.h"

// File flags (3880) bits 2..4: one object-name handling; list index 0 none, 1 bit 2
// (swap), 2 bit 3 (object name to file name), 3 bit 4 (file name to object name).
int NameHandlingIndex(int32_t fileFlags);
// Clears bits 2..4 and sets the bit of `index` (0..3; other indices set none).
int32_t ApplyNameHandling(int32_t fileFlags, int index);
// `flags` with `bit` set or cleared, the other bits kept.
int32_t WithFlagBit(int32_t flags, int bit, bool on);

// The maximum output name length as its up-down shows it (8..256), and the most
// characters "Keep" may hold under it (0..min(maximum, 255)).
int ClampNameLength(int32_t stored);
int KeptCharactersLimit(int32_t nameLength);

// A folder field (error 1465, unknown files 1815): a full path when its second
// character is ':', otherwise a name below the input folder, shown "<input>\<name>".
std::string ShownChannelFolder(const char* inputFolder, const char* field);
// The field to store for a shown folder: the old field when the text still shows it,
// otherwise the shown text. False when that does not fit a 350-byte field.
bool ChannelFolderToStore(const char* inputFolder, const char* field, const char* shown, std::string* store);

// The naming table slots (9076 + 10 i) the File Extensions page edits, with their
// defaults, in the page's order; the eight prefixes and suffixes follow them.
struct ExtensionSlot {
  int index;  // into namingTable
  const char* defaultText;
};
constexpr int kExtensionSlots = 15;
extern const ExtensionSlot kExtensionDefaults[kExtensionSlots];
// Writes the default extensions and empties the eight prefixes and suffixes.
void SetDefaultExtensions(ChannelRecord* record);

// The six extensions registered with the Macintosh file services, in registration
// order: JPEG, EPS, TIFF, BMP, PICT, GIF (namingTable indices).
constexpr int kMacExtensions = 6;
extern const int kMacExtensionIndex[kMacExtensions];
struct MacExtensionSet {
  char text[kMacExtensions][10];
};
MacExtensionSet TakeMacExtensions(const ChannelRecord& record);
// True when any of the six differs from `before`, ignoring case.
bool MacExtensionsChanged(const MacExtensionSet& before, const ChannelRecord& record);

// The next-number edit: what is shown for the stored NEXTNAME (1 to 9 digits as they
// are, else "0000001"), and what is written for the typed text: its digits as typed,
// "0" for an empty text. False (nothing to write) when the text is not 1 to 9 digits.
std::string NextNumberShown(const char* stored);
bool NextNumberToStore(const char* typed, std::string* store);
