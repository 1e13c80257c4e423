/*
 * Parses typed limits and edits a purge record in place. Each flip changes its own flag first and
 * then corrects whatever the new state would break.
 */
#include "base/purge_panel_rules.h"

bool ParsePurgeEntry(const char* text, int32_t bound, int32_t* value) {
  if (!text || !text[0]) return false;
  int64_t n = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + (*c - '0');
    // Testing after each digit keeps n below a 32-bit bound before the next multiplication, so a
    // long digit string cannot overflow. With bound 9999, "9999" fails at its fourth digit.
    if (n >= bound) return false;
  }
  if (n <= 0) return false;
  *value = static_cast<int32_t>(n);
  return true;
}

void FlipPurgeLimit(FilePurgeRecord* record) {
  record->byLimit = record->byLimit ? 0 : 1;
  if (!record->byLimit && !record->byAge) record->byAge = 1;
}

void FlipPurgeAge(FilePurgeRecord* record) {
  record->byAge = record->byAge ? 0 : 1;
  if (!record->byAge && !record->byLimit) record->byLimit = 1;
}

void FlipWaterfall(FilePurgeRecord* record) {
  record->generations = record->generations ? 0 : 1;
  if (record->generations &&
      (record->generationCount < kWaterfallMinimum || record->generationCount > kWaterfallMaximum)) {
    record->generationCount = kWaterfallMinimum;
  }
}

int32_t WaterfallPosition(const FilePurgeRecord& record) {
  if (record.generationCount < kWaterfallMinimum) return kWaterfallMinimum;
  if (record.generationCount > kWaterfallMaximum) return kWaterfallMaximum;
  return record.generationCount;
}
