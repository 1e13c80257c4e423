// The routing rule data of the colour type through its setup page's lines and back.
#include <cstdint>

#include "fuzz/routing_lines_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  routing_fuzz::FixedFoldersTarget<ColourTypeRouting>(data, size, ReadColourFolders, 4, false);
  return 0;
}
