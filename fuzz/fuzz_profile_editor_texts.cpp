// Test-tone values and print-result readings come from the INI file and from edit
// boxes: any bytes. Their readers must stay inside the text and give values in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/print_feedback.h"
#include "base/profile_names.h"
#include "base/test_tones.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  int cmy[3] = {0, 0, 0};
  if (ParseTestToneValue(text.data(), cmy)) {
    for (int v : cmy)
      if (v < 0 || v > 100) std::abort();
  }
  TestColourSlot slot;
  std::memset(&slot, 0x55, sizeof slot);
  FillTestTone(static_cast<int>(size % 11), text.data(), text.data(), &slot);
  if (!std::memchr(slot.name, '\0', kTestColourNameSize)) std::abort();
  IsValidProfileName(text.data());

  // Fifteen readings from consecutive pieces of the input.
  double readings[kFeedbackReadings];
  const size_t piece = size / kFeedbackReadings + 1;
  for (int k = 0; k < kFeedbackReadings; ++k) {
    std::vector<char> one;
    for (size_t i = k * piece; i < size && i < (k + 1) * piece; ++i) one.push_back(static_cast<char>(data[i]));
    one.push_back('\0');
    readings[k] = ParseFeedbackReading(one.data());
    if (!std::isfinite(readings[k])) std::abort();
  }
  uint8_t table[21] = {};
  NormaliseFeedbackReadings(readings, table);
  for (uint8_t v : table)
    if (v > 100) std::abort();
  return 0;
}
