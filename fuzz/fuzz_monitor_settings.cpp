// Arbitrary monitor settings files and trailer monitor blocks: a block is either refused
// with the record untouched, or read into a record that writes back to the same 20 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "colour/monitor_settings.h"
#include "tests/support/memory_byte_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryByteStore store;
  static ScopedColourStore scoped(&store);
  const MonitorRecord marker{1, 2, 3, 4, 5, 6, 7, 8, 9};
  MonitorRecord record = marker;
  if (!ParseMonitorSettings(&record, data, static_cast<int64_t>(size))) {
    if (std::memcmp(&record, &marker, sizeof record) != 0) std::abort();
    return 0;
  }
  if (!IsValidMonitorSettings(record)) std::abort();
  if (WriteMonitorSettings(&record, "C:\\m.mon") != 1) std::abort();
  const std::vector<uint8_t> written = store.Get("C:\\m.mon");
  if (written.size() != 20 || std::memcmp(written.data(), data, 20) != 0) std::abort();
  MonitorRecord again = marker;
  if (ReadMonitorSettings(&again, "C:\\m.mon") != 1 || std::memcmp(&again, &record, sizeof record) != 0) std::abort();
  return 0;
}
