// The colour transform of one pass over an image: the conversion job fills a
// ColourTransformSettings block, opens a transform, feeds sample pixels when the pair
// needs them, applies it row by row and frees it. Opening decides whether the pass goes
// through the engine's own tables, through an ICC chain, or through tables followed by a
// chain, and chooses the pass's row loop once.
#pragma once
#include <cstdint>

#include "colour/byte_store.h"
#include "colour/colour_transform_record.h"
#include "colour/monitor_record.h"

// Results of opening.
enum ColourTransformResult {
  kTransformReady = 0,
  kTransformNothingToDo = 1,  // unsupported pair or ICC mode: nothing attached
  kTransformOutOfMemory = 2,
  kTransformFailed = 3,       // table build failed or cancelled, or the ICC chain could not be built
  kTransformNoProfile = 4,    // the ".prf" file is missing or damaged: nothing attached
};

int OpenColourTransformBasic(ColourTransformSettings* settings, TableProgress progress, void* user);
// `monitor`: the image's monitor data (none: the profile's own, or the defaults for a
// generated monitor profile); `embedded`: the source image's ICC profile, its exact bytes.
// On results 2 and 3 the transform stays attached for FreeColourTransform.
int OpenColourTransform(ColourTransformSettings* settings, TableProgress progress, void* user,
                        const MonitorRecord* monitor, const ByteSpan* embedded);
// Builds the sample tables of a CMYK input with RGB or grey output from `count` CMYK
// pixels of the image (until then the tables are those of an all-white sample).
void FeedColourTransformSamples(ColourTransformSettings* settings, const uint8_t* pixels, int64_t count);
// Converts `pixels` pixels; the source row may be changed. Without an open transform
// nothing is written.
void ApplyColourTransform(ColourTransformSettings* settings, uint8_t* source, uint8_t* destination, int64_t pixels);
void FreeColourTransform(ColourTransformSettings* settings);

// 0, or 4 when the ".prf" file is missing: the inverted contrast curves 1, 2 and 3.
int ReadProfileContrastCurves(ColourTransformSettings* settings, uint8_t* c, uint8_t* m, uint8_t* y);
// The entry type of the open transform (0, 1 or 2; an ICC profile that ended on tables
// reads 0); 0 without a transform.
int GetColourTransformProfileType(const ColourTransformSettings* settings);
