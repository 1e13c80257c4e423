// The rules of the file-purging panel's entries: the typed limit and age, the two
// limit check boxes that never leave a record with both limits off, and the
// waterfall storage switch.
#pragma once
#include <cstdint>

#include "base/file_purge_record.h"

constexpr int32_t kPurgeLimitBound = 99999;  // limits are 1..99998
constexpr int32_t kPurgeDaysBound = 9999;    // days are 1..9998
constexpr int kPurgeLimitChars = 5;
constexpr int kPurgeDaysChars = 4;
constexpr int32_t kWaterfallMinimum = 1;
constexpr int32_t kWaterfallMaximum = 99;

// A typed limit or age: true with *value for digits only giving 0 < n < bound.
bool ParsePurgeEntry(const char* text, int32_t bound, int32_t* value);

// The check boxes: the flag flips; when it goes off while the other is off, the
// other goes on.
void FlipPurgeLimit(FilePurgeRecord* record);
void FlipPurgeAge(FilePurgeRecord* record);
// Waterfall storage flips; switched on with a folder count outside 1..99 the count
// becomes 1.
void FlipWaterfall(FilePurgeRecord* record);
// The up-down position for a stored count: the count clamped to 1..99.
int32_t WaterfallPosition(const FilePurgeRecord& record);
