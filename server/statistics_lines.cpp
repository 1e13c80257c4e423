/*
 * Forms the texts by appending to a buffer that the caller owns: each step finds the end of what
 * is there with strlen, so the two line formatters empty the buffer before their first step. The
 * list line and the printed line share the counters and the per-day part and differ in the padding
 * between them. The order of steps matters, since each padding step pads the whole line so far and
 * not one column.
 */
#include "server/statistics_lines.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/language_strings.h"

namespace {

// Sums in 64 bits, so that counts near the 32-bit limit do not overflow when added.
int64_t FileSum(const ChannelStatistics& statistics) {
  int64_t sum = 0;
  for (int32_t files : statistics.files) sum += files;
  return sum;
}

// Appends the formatted text; the line never passes its size.
template <typename... Args>
void Append(char* out, const char* format, Args... args) {
  const size_t used = std::strlen(out);
  // A full buffer is left as it is; otherwise snprintf gets just the room that remains and cuts a
  // longer text with its terminator in place.
  if (used + 1 >= kStatisticsLineBytes) return;
  std::snprintf(out + used, kStatisticsLineBytes - used, format, args...);
}

// Adds one blank at a time and measures again, because the width of a blank depends on the font.
// The text is terminated before each measuring, and a line already wide enough gets no blank.
void PadToPixels(char* out, TextWidthMeasure measure, void* context, int pixels) {
  size_t length = std::strlen(out);
  while (length <= kStatisticsPadLimitChars && measure(out, context) < pixels) {
    out[length++] = ' ';
    out[length] = 0;
  }
}

// A text of 7 characters padded to 30 gets 23 blanks; one of 30 or more gets none.
void PadToChars(char* out, size_t chars) {
  size_t length = std::strlen(out);
  while (length < chars && length + 1 < kStatisticsLineBytes) {
    out[length++] = ' ';
    out[length] = 0;
  }
}

void AppendCounters(char* out, const ChannelStatistics& statistics) {
  Append(out, "%s: %i", LanguageText(IDS_NUMBERFILES), statistics.files[0]);
  for (int i = 1; i < 4; ++i) Append(out, " / %i", statistics.files[i]);
}

void AppendPerDay(char* out, const ChannelStatistics& statistics, bool tabs) {
  if (statistics.activeDays <= 0) {
    Append(out, tabs ? "\t0.0 %s" : "0.0 %s", LanguageText(IDS_MEGSPERDAY));
    return;
  }
  // Whole files per day, the fraction dropped: 45 files in 10 days give 4, while 45.0 megabytes
  // give 4.5.
  const int64_t perDay = FileSum(statistics) / statistics.activeDays;
  const double megabytesPerDay = statistics.megabytes / statistics.activeDays;
  Append(out, tabs ? "\t%" PRId64 " %s\t %.1f %s" : "%" PRId64 " %s %.1f %s", perDay,
         LanguageText(IDS_FILESPERDAY), megabytesPerDay, LanguageText(IDS_MEGSPERDAY));
}

}  // namespace

void FormatStatisticsLineWith(TextWidthMeasure measure, void* context, const ChannelStatistics& statistics,
                              int index, char* out) {
  out[0] = 0;
  Append(out, "%i  %s", index + 1, statistics.name);
  PadToPixels(out, measure, context, kStatisticsNamePixels);
  Append(out, "%s", "\t");
  AppendCounters(out, statistics);
  PadToPixels(out, measure, context, kStatisticsCountersPixels);
  AppendPerDay(out, statistics, true);
}

void FormatStatisticsPrintLineFrom(const ChannelStatistics& statistics, int index, char* out) {
  out[0] = 0;
  Append(out, "%i  %s", index + 1, statistics.name);
  PadToChars(out, kStatisticsPrintNameChars);
  AppendCounters(out, statistics);
  PadToChars(out, kStatisticsPrintCountersChars);
  AppendPerDay(out, statistics, false);
}

void FormatStatisticsDetailLines(const ChannelStatistics& statistics, char* first, char* second) {
  std::snprintf(first, kStatisticsLineBytes, "%s: %i   %s: %i   %s: %i   %s: %i            ", LanguageText(IDS_FROMBW),
                statistics.files[0], LanguageText(IDS_FROMRGB), statistics.files[1], LanguageText(IDS_FROMLAB),
                statistics.files[2], LanguageText(IDS_FROMCMYK), statistics.files[3]);
  std::snprintf(second, kStatisticsLineBytes, "%.0" PRId64 " %s %s %.1f %s %i %s                  ",
                FileSum(statistics), LanguageText(IDS_FILES), LanguageText(IDS_AND), statistics.megabytes,
                LanguageText(IDS_MEGSON), statistics.activeDays, LanguageText(IDS_DAYS));
}

void FormatStatisticsGroupTitle(const ChannelStatistics& statistics, char* out) {
  std::snprintf(out, kStatisticsLineBytes, "%s %s", statistics.name, LanguageText(IDS_DETAILS));
}
