/*
 * Builds the lines with snprintf, which cuts a line too long for `size`; a null stamp counts as
 * empty.
 */
#include "server/shell_history_lines.h"

#include <cstdio>

void FormatStartedLine(const char* stamp, char* out, size_t size) {
  std::snprintf(out, size, "%s  %s", stamp ? stamp : "", kStartedHistoryText);
}

void FormatRestartedLine(const char* stamp, int waitMinutes, char* out, size_t size) {
  // A wait of 0 or less adds no WAIT part.
  if (waitMinutes > 0) {
    std::snprintf(out, size, "%s  %s  WAIT %d MIN", stamp ? stamp : "", kRestartedHistoryText, waitMinutes);
  } else {
    std::snprintf(out, size, "%s  %s", stamp ? stamp : "", kRestartedHistoryText);
  }
}
