// File time values: whole seconds used wherever a file time is stored or compared
// (configuration file time, file ages, history stamps). A value is the low 32 bits of
// FILETIME / 10,000,000 - 11,644,477,194; the offset is the same in both directions,
// so values round-trip exactly. Values stored in configuration files rely on it.
// Ages are unsigned differences (now - then), which stay right past 2^31.
#pragma once
#include <cstdint>

using FileTimeValue = uint32_t;

constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;
constexpr uint64_t kFileTimeValueOffset = 11644477194ull;
constexpr uint64_t kFileTimeUnitsPerMinute = 600000000ull;

// FILETIME as a 64-bit count of 100 ns units since 1601 -> file time value.
FileTimeValue FileTimeToSeconds(uint64_t fileTime);
// The exact inverse: (value + offset) * 10,000,000.
uint64_t SecondsToFileTime(FileTimeValue value);
// Win32: the FILETIME converted to local file time, in whole minutes since 1601
// (truncated). The folder scan and file purging compare such minutes.
uint32_t FileTimeToMinutes(uint64_t fileTime);
