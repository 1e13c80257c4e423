// The history lines the program shell adds itself: one at each normal start and one
// at each restart after a crash, each after the log stamp (weekday, short date, time).
#pragma once
#include <cstddef>

constexpr int kStartedHistoryCode = 200;
constexpr int kRestartedHistoryCode = 201;
constexpr const char* kStartedHistoryText = "*** Platewell Started ***";
constexpr const char* kRestartedHistoryText = "*** Platewell Restarted ***";

// Room for a line: a stamp of up to 299 characters and the texts.
constexpr size_t kShellHistoryLineBytes = 400;

// stamp, two blanks, "*** Platewell Started ***".
void FormatStartedLine(const char* stamp, char* out, size_t size);
// stamp, two blanks, "*** Platewell Restarted ***", and when the restart waits
// minutes, two blanks and "WAIT 5 MIN" or "WAIT 10 MIN".
void FormatRestartedLine(const char* stamp, int waitMinutes, char* out, size_t size);
