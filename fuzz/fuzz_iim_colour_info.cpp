// The colour datasets of IIM data from any bytes: the answer is 0 or 1, and only the
// bytes given are read.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/iim_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);  // exactly sized: any overrun is seen
  int32_t plane = 0, components = 0;
  const int r = GetIimColourInfo(bytes.data(), static_cast<int32_t>(bytes.size()), &plane, &components);
  if (r != 0 && r != 1) std::abort();
  if (components < 1 || components > 255 || plane < 0 || plane > 254) std::abort();
  return 0;
}
