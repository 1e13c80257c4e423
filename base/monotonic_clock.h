// Seconds since the system started, never jumping with the wall clock (daylight-saving
// changes, clock corrections). Every "more than N s have passed" test measures with it;
// stamps and file ages keep the wall-clock and file time values.
#pragma once
#include <cstdint>

uint64_t GetMonotonicSeconds();
