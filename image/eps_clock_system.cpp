// The product's EPS writers date their files by the system clock and time zone (portable
// code over the Win32 date services, so only in the product build).
#include "base/date_texts.h"
#include "eps_dsc.h"

const DateClock* DefaultEpsClock() { return &GetSystemDateClock(); }
