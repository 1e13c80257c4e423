// The routing rule data of the day-of-month type through its setup page's lines and back.
#include <cstdint>

#include "fuzz/routing_lines_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FixedFoldersTarget<DateRouting>(data, size, ReadMonthDayFolders, 31, true);
  return 0;
}
