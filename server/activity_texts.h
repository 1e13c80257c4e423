// Texts and figures of the Activity page that need no window: the conversion phase,
// the memory and load lines of its timer, and where the history list scrolls to.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kPhaseTextBytes = 160;
constexpr size_t kMemoryLineBytes = 64;

// "%s %s" of the "From" text of the input mode code and the "To" text of the output
// mode code (language texts); a code without a text gives an empty text.
void FormatConversionPhase(int inputModeCode, int outputModeCode, char* out, size_t size);

// The highest figures seen since start, kept by the page's owner.
struct MemoryPeaks {
  int64_t bytes = 0;
  int loadPercent = 0;
};

// The timer's two lines from the program's memory in use and the free physical memory:
// " %.1f (%.1f) MByte" in megabytes of 10^6 bytes, and " %i% (%i%)" of the memory in
// use as a percentage of itself plus the free memory; each with the highest value seen
// in parentheses, which `peaks` keeps up to date. Negative figures count as 0.
void FormatMemoryLines(int64_t bytesInUse, uint64_t freePhysical, MemoryPeaks* peaks, char* memoryLine,
                       char* loadLine);

// The history list's top line: the fifth from the end, at least the first.
int HistoryTopIndex(int lineCount);
