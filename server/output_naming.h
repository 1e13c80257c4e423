// Output naming: the conversion job rewrites the output path it was given (the output
// folder and the input's name) before the output is created. All functions keep the
// folder part of the path and rewrite only the file name; paths are kPathBytes long.
//
// Every name they make is checked on the way: a name that would open a device gets
// "_" after its device part ("CON" -> "CON_"), texts from outside lose the characters
// a name cannot hold, and a path that would pass 255 characters is not made.
#pragma once
#include <cstdint>

#include "base/channel_record.h"
#include "base/ini_store.h"

struct MetadataCarrier;

constexpr int kOutputPathBytes = 350;

// The channel's naming table: 23 entries of 10 characters from channel byte 9076
// (extensions by format, DCS plate extensions, prefixes and suffixes by target).
inline const char* GetChannelNamingTable(const ChannelRecord* channel) {
  return reinterpret_cast<const char*>(channel) + 9076;
}

// IPTC object-name naming (channel file flags) and the shared output counter of
// "NEXTFILE.INI" in the home folder.
void ApplyCounterNaming(char* outputPath, const ChannelRecord* channel, const char* homeFolder, int maxNameLength,
                        MetadataCarrier* carrier);
// Replaces the extension by the output format's (codes 0..11); plate index 0..3 picks a
// DCS 1.0 plate extension, any other value the format's own.
void SetOutputExtension(const char* namingTable, char* path, int outputFormat, int plateIndex);
// Puts the target's prefix and suffix (codes 0 B/W, 1 RGB, 2 Lab, 3 CMYK) around the base
// name; other codes leave the path unchanged.
void ApplyNamePrefixSuffix(const char* namingTable, char* path, int targetCode);

// Keeping the counter: a later length fit of the name (MakeUniqueFileNameKeeping,
// MakeUniqueJobFileNameKeeping) must not cut the counter's digits. These forms report
// how many characters at the end of the base name it must keep: ApplyCounterNaming
// sets `keptChars` to the counter's length (0 when no counter was put there), and
// ApplyNamePrefixSuffix adds the suffix's length when `*keptChars` is above 0.
void ApplyCounterNaming(char* outputPath, const ChannelRecord* channel, const char* homeFolder, int maxNameLength,
                        MetadataCarrier* carrier, int* keptChars);
void ApplyNamePrefixSuffix(const char* namingTable, char* path, int targetCode, int* keptChars);

// The counter file, its keys and the counter's limits.
constexpr const char* kCounterFileName = "NEXTFILE.INI";
constexpr const char* kCounterSection = "FILENAME";
constexpr const char* kCounterKey = "NEXTNAME";
constexpr const char* kCounterControlSection = "CONTROL";
constexpr const char* kHandOverKey = "SET_WAIT_FLAG";
constexpr const char* kWaitKey = "WAIT_FLAG";
constexpr const char* kFirstCounter = "0000001";
constexpr int kMaxCounterDigits = 9;
constexpr int kHandOverWaits = 10;

// What the counter step reaches outside the name: the store of the counter file (null:
// no counter is put in) and a wait of one second while another program holds it.
struct CounterNamingIo {
  IniStore* counterStore;
  void (*waitOneSecond)(void* context);
  void* waitContext;
};
// ApplyCounterNaming over the given store. Returns the counter's length at the end of
// the base name, 0 when no counter was put there.
int ApplyCounterNamingWith(char* outputPath, const ChannelRecord* channel, const CounterNamingIo& io, int maxNameLength,
                           MetadataCarrier* carrier);

// The counter text in use: NEXTNAME when it is 1 to 9 decimal digits, else "0000001".
// `out` holds kMaxCounterDigits + 1 bytes.
void ValidCounterText(const char* stored, char* out);
// The counter after `counter` (a valid counter text), zero-padded to its width,
// starting again at 1 after the width's last value ("9999" -> "0001").
void NextCounterText(const char* counter, char* out);
// "TRUE" in any case, or a value beginning with "1".
bool IsCounterFlagSet(const char* value);
