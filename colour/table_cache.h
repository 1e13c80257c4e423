// Colour-table cache files: each set of built tables is saved in the folder "ColorTables"
// under the profile's base name, the job's gamma x 10 and the kind of tables, and reused
// by the next pass with the same profile entry, Photoshop table and gamma.
//
// File layout (little-endian): magic 1A 1B 1C 1D; the 968-byte entry the tables were built
// from; the Photoshop table (type 1 only); the gamma (double); the tables of the pair. A
// file is used only when its size is exactly the one this layout gives for the open
// transform, its entry and table match and its gamma is finite and matches; otherwise the
// tables are built anew. The file always holds the tables for output CMYK polarity 0.
#pragma once
#include <cstdint>

#include "colour/colour_transform_record.h"

// The cache extension of a pair of colour modes (".TR3", ".TB3", ".TC4", ".TJ3", ".TW3"),
// or nullptr for a pair without cache.
const char* GetCacheExtension(uint32_t inputMode, uint32_t outputMode);
// The cache file path: the table base path followed by the pair's extension; 0 when the
// pair has no cache or the path would not fit 255 characters.
int MakeCacheFilePath(const ColourTransformSettings* settings, char* out);
// The exact size of the cache file of the open transform, or 0 for none.
int64_t ExpectedCacheFileSize(const ColourTransformSettings* settings);

// 1 when the open transform's tables were filled from the cache, 0 when they must be built.
int LoadCachedColourTables(ColourTransformSettings* settings);
// Writes the cache file of the open transform (temporary name, then renamed into place);
// failures are silent. 1 when the file was written.
int SaveCachedColourTables(ColourTransformSettings* settings);

// The profile of the settings' profile path: the held one when it is held for that path,
// else the ".prf" file. 1 with `entry` (and, with `withData`, a new data block in *data,
// nullptr for none); 0 with both untouched when the file is missing or damaged or a
// copy cannot be had.
int ReadSettingsProfile(const ColourTransformSettings* settings, ProfileEntry* entry, uint8_t** data, int withData);
// 0, or 4 when the settings' profile is missing or damaged: the transform's entry is read
// (and, with `withData`, its data block), through ReadSettingsProfile.
int ReadTransformProfile(ColourTransformSettings* settings, ColourTransform* transform, int withData);
