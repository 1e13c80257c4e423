// The packed group parser over a set path buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/input_detect.h"

// Copies the input without adding a NUL, so the length alone marks its end; a parsed path must
// give terminated names within kMaxSetFiles, a refused one none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> path(data, data + size);
  FileSetNames names;
  if (ParseFileSetPath(path.data(), path.size(), &names)) {
    if (names.count < 1 || names.count > kMaxSetFiles) std::abort();
    for (int i = 0; i < names.count; ++i) {
      if (strnlen(names.paths[i], 256) > 255) std::abort();
    }
  } else if (names.count != 0) {
    std::abort();
  }
  return 0;
}
