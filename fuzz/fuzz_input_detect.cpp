// The data-offset detection over an input file's first bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/input_detect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so the sanitizer sees any read past the end.
  std::vector<uint8_t> bytes(data, data + size);
  const int32_t offset = FindImageDataOffset(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (offset < 0 || (offset > 0 && static_cast<size_t>(offset) + 3 > bytes.size())) std::abort();
  return 0;
}
