// The engine's history log lines and the channels' statistics counters.
//
// Every line begins with the log stamp (weekday, short date, "HH:mm") and two blanks:
//   codes 0 to 8  the status target text cut to 70 characters, then two blanks and the
//                 mode text of the code (B/W, RGB, Lab, CMYK, UNKNOWN, NOT PROCESSED,
//                 ERROR); codes 5 and 6 have no text and end after the path
//   100           the target text as above, two blanks, "CANCELED"
//   200           "*** Platewell Started ***"
//   202           the current input path cut to 30 characters, two blanks, "PRINT FAILED"
//                 (a print the channel's auto print owed was not made)
//   300           the current input path cut to 30 characters, two blanks, "TO ERROR DIR"
// Paths are cut by ShortenPathToChars (drive, "..", the last characters).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/civil_time.h"
#include "base/configuration_block.h"
#include "base/date_texts.h"

enum HistoryCode {
  kHistoryCancelled = 100,
  kHistoryStarted = 200,
  kHistoryPrintFailed = 202,
  kHistoryToErrorFolder = 300,
};

constexpr const char* kToErrorFolderText = "TO ERROR DIR";
constexpr const char* kPrintFailedText = "PRINT FAILED";
constexpr int kHistoryTargetChars = 70;
constexpr int kHistoryInputChars = 30;
// Room for a formed line: a stamp of up to kDateTextCapacity characters and the texts.
constexpr size_t kHistoryFormBytes = 700;

// The mode text of a mode code (language text); null for codes without one.
const char* GetHistoryModeText(int modeCode);

// Forms the line of `code` into out (size bytes). 0 (out empty) for a code outside
// the table.
int FormatHistoryLine(int code, const char* stamp, const char* targetText, const char* inputPath, char* out,
                      size_t size);

// Forms the line of `code` from the block's status target text and job input path
// after `stamp` and appends it to the log. When the log was full its oldest line was
// dropped, and engine event 8 is sent. 1 when a line was added, 0 when not (unknown
// code, or no memory for the line).
int AddHistoryLogLineStamped(ConfigurationBlock* block, int code, const char* stamp);
// The same with the stamp of the system's present time (Win32 build).
int AddHistoryLogLine(ConfigurationBlock* block, int code);

// The day key of a local date: years since 1900 times 1000 plus the day of the year
// (0 for 1 January).
int32_t MakeDayKey(const CivilTime& local);

// Counts a finished file for the channel of queue entry `queueIndex`: mode codes 0 to
// 3 count one file of their kind, the output bytes (width x height x channels, 0 when
// nothing was converted) add to the megabytes written for every code, and a new local
// day adds an active day. Nothing when the entry or its channel does not exist.
void UpdateChannelStatistics(const DateClock& clock, ConfigurationBlock* block, int queueIndex, int modeCode,
                             uint64_t outputBytes);
// The same on the system's clock (Win32 build).
void UpdateChannelStatistics(ConfigurationBlock* block, int queueIndex, int modeCode, uint64_t outputBytes);
