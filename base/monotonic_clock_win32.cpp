/*
 * Divides the system's millisecond tick count down to whole seconds.
 */
#include <windows.h>

#include "monotonic_clock.h"

uint64_t GetMonotonicSeconds() { return GetTickCount64() / 1000; }
