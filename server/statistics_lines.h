// The texts of the Statistics page: one list line per channel (aligned by pixel widths
// on the list's device, or by character counts for printing), the two detail lines and
// the group title of the selected channel. Sums are 64-bit; every text is formed into
// kStatisticsLineBytes whatever the language texts and the values hold.
#pragma once
#include <cstddef>

#include "base/configuration_access.h"
#include "base/path_names.h"

constexpr size_t kStatisticsLineBytes = 512;
constexpr int kStatisticsNamePixels = 160;
constexpr int kStatisticsCountersPixels = 400;
constexpr size_t kStatisticsPadLimitChars = 198;
constexpr size_t kStatisticsPrintNameChars = 30;
constexpr size_t kStatisticsPrintCountersChars = 65;

// "%i  %s" (number, name) padded to 160 pixels, "\t<Number files>: b / r / l / c"
// padded to 400 pixels, then "\t<per day> <Files per day>\t <MB per day> MByte/Day", or
// "\t0.0 MByte/Day" without an active day. Padding stops past 198 characters.
void FormatStatisticsLineWith(TextWidthMeasure measure, void* context, const ChannelStatistics& statistics,
                              int index, char* out);
// The same aligned by characters, without tabs: number and name padded to 30, the
// counters after them, the whole padded to 65, then the per-day part.
void FormatStatisticsPrintLineFrom(const ChannelStatistics& statistics, int index, char* out);
// "From B/W: n   From RGB: n   From Lab: n   From CMYK: n" and "<sum> Files and <MB>
// Mbyte on <days> days" (a sum of 0 prints no digits), each with the page's trailing
// blanks; both into kStatisticsLineBytes.
void FormatStatisticsDetailLines(const ChannelStatistics& statistics, char* first, char* second);
// "<name> DETAILS".
void FormatStatisticsGroupTitle(const ChannelStatistics& statistics, char* out);
