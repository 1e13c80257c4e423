// The spin control's window text: any bytes either fail the parse or give a range
// with minimum < maximum and a position inside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/spin_control_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // cut at the first NUL as a window text is
  int32_t minimum = 0, maximum = 0, position = 0;
  if (ParseSpinRangeText(text.c_str(), &minimum, &maximum, &position)) {
    if (minimum < 0 || minimum >= maximum || position < minimum || position > maximum) std::abort();
  }
  SpinControlState spin = {};
  InitSpinControlState(&spin, nullptr, 0x19, text.c_str());
  if (spin.minimum >= spin.maximum || spin.position < spin.minimum || spin.position > spin.maximum) std::abort();
  return 0;
}
