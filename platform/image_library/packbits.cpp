/*
 * Encodes a row greedily, measuring the run at the current position and writing either a repeat
 * pair or a counted literal stretch.
 */
#include "packbits.h"

#include <cstring>

namespace {

size_t RunAt(const uint8_t* in, size_t i, size_t n) {
  size_t run = 1;
  while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
  return run;
}

}  // namespace

size_t PackBits(const uint8_t* in, size_t n, uint8_t* out) {
  size_t i = 0, o = 0;
  while (i < n) {
    const size_t run = RunAt(in, i, n);
    // A pair counts as a run only when it ends the input; elsewhere it joins a literal.
    if (run >= 3 || (run == 2 && i + 2 == n)) {
      // Three repeats give 254, 128 give 129.
      out[o++] = static_cast<uint8_t>(257 - run);
      out[o++] = in[i];
      i += run;
      continue;
    }
    // A literal stretch up to the next run of three or the 128-byte limit.
    size_t start = i;
    while (i < n && i - start < 128 && !(RunAt(in, i, n) >= 3)) ++i;
    const size_t count = i - start;
    out[o++] = static_cast<uint8_t>(count - 1);
    std::memcpy(out + o, in + start, count);
    o += count;
  }
  return o;
}
