// The bitmap layout reader: arbitrary bytes as an info header with its table and bits.
// Whatever it accepts must lie within the data.
#include <cstdint>
#include <cstdlib>

#include "server/dib_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DibLayout layout;
  if (!ReadDibLayout(data, size, &layout)) return 0;
  if (layout.bitsOffset > size || layout.headerSize > layout.bitsOffset) std::abort();
  if (static_cast<uint64_t>(layout.colourCount) * 4 > layout.bitsOffset) std::abort();
  if (layout.bitCount <= 8 && layout.colourCount > (1u << layout.bitCount)) std::abort();
  // Touch the last byte of the table and the first of the bits, as a reader would.
  volatile uint8_t sink = layout.bitsOffset > 0 ? data[layout.bitsOffset - 1] : 0;
  if (layout.bitsOffset < size) sink = data[layout.bitsOffset];
  (void)sink;
  return 0;
}
