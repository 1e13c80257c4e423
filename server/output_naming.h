// Output naming: the conversion job rewrites the output path it was given (the output
// folder and the input's name) before the output is created. All functions keep the
// folder part of the path and rewrite only the file name; paths are kPathBytes long.
#pragma once
#include <cstdint>

#include "base/channel_record.h"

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
