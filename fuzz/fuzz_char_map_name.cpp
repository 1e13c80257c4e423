// The character-map name builder: the first 1024 bytes are the map (no NULs
// guaranteed), the rest the name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/char_map_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* map = new uint8_t[256][4]();
  const size_t mapBytes = size < 1024 ? size : 1024;
  if (mapBytes) std::memcpy(map, data, mapBytes);
  std::vector<char> name(data + mapBytes, data + size);
  name.push_back(0);
  char out[256];
  const int n = BuildCharMapName(name.data(), map, out);
  delete[] map;
  if (n < 0 || n > 255 || static_cast<size_t>(n) != std::strlen(out)) std::abort();
  for (int i = 0; i < n; ++i) {
    if (out[i] == '\\' || out[i] == '/' || out[i] == ':') {
      // Only characters of the name itself may be separators, never a replacement.
      if (!std::memchr(name.data(), out[i], name.size())) std::abort();
    }
  }
  return 0;
}
