// The curve pages' readers of typed text and spin notifications: any text and any
// notification give an accepted value within range or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colour/curve_editing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int value = -1;
  if (ParseCurvePointText(text.c_str(), &value) && (value < 0 || value > 100)) std::abort();
  if (size >= 8) {
    int16_t fields[4];
    std::memcpy(fields, data, sizeof fields);
    const int maximum = (fields[3] & 1) ? 100 : kGlobalDotGainMaximum;
    if (CurveSpinStep(fields[0] & 7, fields[1], fields[2], maximum, &value) && (value < 0 || value > maximum)) {
      std::abort();
    }
  }
  return 0;
}
