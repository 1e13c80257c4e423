// File times in local minutes, as the folder scan and file purging compare them.
#include <windows.h>

#include "file_time.h"

uint32_t FileTimeToMinutes(uint64_t fileTime) {
  FILETIME utc, local;
  utc.dwLowDateTime = static_cast<DWORD>(fileTime);
  utc.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
  if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
  const uint64_t localTime = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  return static_cast<uint32_t>(localTime / kFileTimeUnitsPerMinute);
}
