// Time values the program shell writes: the stamp in names of configuration files
// kept aside, and the seconds since 1970 of the restart record.
#pragma once
#include <cstdint>

#include "base/date_texts.h"

// The local date and time as "YYYY-MM-DD HH_MM_SS" (out holds 20 bytes).
void FormatConfigurationStamp(const DateClock& clock, char* out);

// Whole seconds since 1 January 1970, UTC.
int64_t UnixSeconds(const DateClock& clock);
