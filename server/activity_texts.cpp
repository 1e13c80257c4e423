/*
 * Turns mode codes and memory figures into display text. Apart from the peaks, which the caller
 * owns and passes in, no state is kept between calls.
 */
#include "server/activity_texts.h"

#include <cstdio>

#include "base/language_strings.h"

namespace {

struct ModeTexts {
  LanguageKey from;
  LanguageKey to;
};

// Indexed by mode code 0 (B/W) to 4 (passed on unconverted).
const ModeTexts kModeTexts[] = {
    {IDS_FROMBW, IDS_TOBW}, {IDS_FROMRGB, IDS_TORGB}, {IDS_FROMLAB, IDS_TOLAB},
    {IDS_FROMCMYK, IDS_TOCMYK}, {IDS_FROMUNKNOWN, IDS_TOUNKNOWN},
};
constexpr int kModeTextCount = static_cast<int>(sizeof kModeTexts / sizeof kModeTexts[0]);

// The range check keeps a code such as -1 or 5 from indexing outside the table.
const char* FromText(int code) { return code >= 0 && code < kModeTextCount ? LanguageText(kModeTexts[code].from) : ""; }
const char* ToText(int code) { return code >= 0 && code < kModeTextCount ? LanguageText(kModeTexts[code].to) : ""; }

}  // namespace

void FormatConversionPhase(int inputModeCode, int outputModeCode, char* out, size_t size) {
  std::snprintf(out, size, "%s %s", FromText(inputModeCode), ToText(outputModeCode));
}

void FormatMemoryLines(int64_t bytesInUse, uint64_t freePhysical, MemoryPeaks* peaks, char* memoryLine,
                       char* loadLine) {
  const uint64_t used = bytesInUse > 0 ? static_cast<uint64_t>(bytesInUse) : 0;
  const uint64_t whole = used + freePhysical;
  // The second test catches a sum that wrapped around. With 50,000,000 bytes used and 150,000,000
  // free the load is 25; fractions are cut off.
  const int load = whole > 0 && whole >= used ? static_cast<int>(used * 100.0 / static_cast<double>(whole)) : 0;
  // Raised before printing, so the figure in parentheses is at least the current one.
  if (static_cast<int64_t>(used) > peaks->bytes) peaks->bytes = static_cast<int64_t>(used);
  if (load > peaks->loadPercent) peaks->loadPercent = load;
  std::snprintf(memoryLine, kMemoryLineBytes, " %.1f (%.1f) MByte", static_cast<double>(used) / 1e6,
                static_cast<double>(peaks->bytes) / 1e6);
  std::snprintf(loadLine, kMemoryLineBytes, " %i%c (%i%c)", load, '%', peaks->loadPercent, '%');
}

// 8 lines give 3, and 5 or fewer give 0.
int HistoryTopIndex(int lineCount) { return lineCount > 5 ? lineCount - 5 : 0; }
