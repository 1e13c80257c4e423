/*
 * Builds history log lines and feeds the channel statistics. For a log line, the block's fixed
 * text fields are copied into terminated buffers, formatted according to the code and appended; a
 * full log also raises an engine event. For statistics, the queue entry supplies the channel and
 * the clock supplies a local day key, and both go to the block's counters with the mode code and
 * the output size.
 */
#include "server/history_log.h"

#include <cstdio>
#include <cstring>

#include "base/configuration_access.h"
#include "base/language_strings.h"
#include "base/path_names.h"
#include "server/engine_events.h"
#include "server/shell_history_lines.h"

namespace {

// Holds the key rather than the text, so the language text is fetched at each lookup.
struct ModeText {
  int code;
  LanguageKey key;
};

const ModeText kModeTexts[] = {
    {0, IDS_BW}, {1, IDS_RGB}, {2, IDS_LAB}, {3, IDS_CMYK}, {4, IDS_UNKNOWN}, {7, IDS_IGNORED}, {8, IDS_ERRORFILE},
};

// The block's texts are fixed fields: copy them bounded so an unterminated field
// cannot run past its end.
void CopyField(char* out, const char* field, size_t fieldSize) {
  size_t n = strnlen(field, fieldSize);
  std::memcpy(out, field, n);
  out[n] = 0;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// Codes 5 and 6 are not in the table and give null, which FormatHistoryLine takes as a line
// without mode text.
const char* GetHistoryModeText(int modeCode) {
  for (const ModeText& entry : kModeTexts) {
    if (entry.code == modeCode) return LanguageText(entry.key);
  }
  return nullptr;
}

int FormatHistoryLine(int code, const char* stamp, const char* targetText, const char* inputPath, char* out,
                      size_t size) {
  // With no room, not even the terminator may be written. Otherwise `out` is emptied first, so an
  // unknown code leaves an empty string.
  if (size == 0) return 0;
  out[0] = 0;
  char path[kHistoryFormBytes];
  if (code >= 0 && code <= 8) {
    ShortenPathToChars(path, targetText, kHistoryTargetChars);
    const char* mode = GetHistoryModeText(code);
    if (mode != nullptr) {
      std::snprintf(out, size, "%s  %s  %s", stamp, path, mode);
    } else {
      std::snprintf(out, size, "%s  %s", stamp, path);
    }
    return 1;
  }
  if (code == kHistoryCancelled) {
    ShortenPathToChars(path, targetText, kHistoryTargetChars);
    std::snprintf(out, size, "%s  %s  %s", stamp, path, LanguageText(IDS_CANCELED));
    return 1;
  }
  if (code == kHistoryStarted) {
    std::snprintf(out, size, "%s  %s", stamp, kStartedHistoryText);
    return 1;
  }
  if (code == kHistoryToErrorFolder || code == kHistoryPrintFailed) {
    ShortenPathToChars(path, inputPath, kHistoryInputChars);
    std::snprintf(out, size, "%s  %s  %s", stamp, path, code == kHistoryPrintFailed ? kPrintFailedText : kToErrorFolderText);
    return 1;
  }
  return 0;
}

int AddHistoryLogLineStamped(ConfigurationBlock* block, int code, const char* stamp) {
  char target[sizeof(block->status.targetText) + 1];
  char input[sizeof(block->jobRequest.inputPath) + 1];
  CopyField(target, block->status.targetText, sizeof(block->status.targetText));
  CopyField(input, block->jobRequest.inputPath, sizeof(block->jobRequest.inputPath));
  char stampText[kDateTextCapacity];
  // One byte less than the capacity leaves room for the terminator; a longer stamp is cut.
  CopyField(stampText, stamp, kDateTextCapacity - 1);
  char line[kHistoryFormBytes];
  if (!FormatHistoryLine(code, stampText, target, input, line, sizeof(line))) return 0;
  // 0 means no line was added, and 2 that one was added at the cost of the oldest; the caller gets
  // 1 for both kinds of success.
  int result = AppendHistoryLogText(block, line);
  // The drop is reported outside the queue and history lock.
  if (result == 2) SendEngineEvent(block, kEngineEventHistoryFull);
  return result != 0 ? 1 : 0;
}

// 1 March 2024 gives 59 + 1 - 1 = 59, plus 1 for the leap day, so 124 * 1000 + 60 = 124060.
int32_t MakeDayKey(const CivilTime& local) {
  static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // Clamped because the month indexes the table of twelve; the day is taken as given.
  int month = local.month < 1 ? 1 : (local.month > 12 ? 12 : local.month);
  int dayOfYear = kDaysBefore[month - 1] + local.day - 1;
  if (month > 2 && IsLeapYear(local.year)) ++dayOfYear;
  return (local.year - 1900) * 1000 + dayOfYear;
}

void UpdateChannelStatistics(const DateClock& clock, ConfigurationBlock* block, int queueIndex, int modeCode,
                             uint64_t outputBytes) {
  JobQueueEntry entry;
  if (!GetJobQueueEntry(block, queueIndex, &entry)) return;
  // Converted to local time before the date is split, so the day changes at local midnight.
  const int32_t dayKey = MakeDayKey(FileTimeToCivil(clock.UtcToLocal(clock.GetUtcNow())));
  // Megabytes are decimal here: 2,500,000 bytes count as 2.5.
  CountChannelStatistics(block, entry.channel, modeCode, static_cast<double>(outputBytes) * 1e-6, dayKey);
}
