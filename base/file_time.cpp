/*
 * Converts FILETIME counts to 32-bit seconds and back; fractions of a second are dropped.
 */
#include "file_time.h"

FileTimeValue FileTimeToSeconds(uint64_t fileTime) {
  return static_cast<FileTimeValue>(fileTime / kFileTimeUnitsPerSecond - kFileTimeValueOffset);
}

uint64_t SecondsToFileTime(FileTimeValue value) {
  return (static_cast<uint64_t>(value) + kFileTimeValueOffset) * kFileTimeUnitsPerSecond;
}
