// The image-processing options over a random channel record: the unsharp-mask lines,
// limits and switches, the crop frame and the numbers shown read within their fields
// and never crash on values no page would store (NaN, huge, negative).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/image_option_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ChannelRecord record;
  std::memset(&record, 0, sizeof record);
  if (size) std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  const SharpenLineTexts texts = {"Unsharp Mask", "ON", "OFF", "all", "above", "under", "between", "cm"};
  UnsharpMaskPreset* sets = record.sharpenPresets;
  for (int n = 0; n < kSharpenSets; ++n) {
    char line[96];
    FormatSharpenLine(line, sizeof line, sets, n, texts);
    if (std::strlen(line) >= sizeof line) std::abort();
    const int shown = SharpenLimitShown(sets, n);
    if (shown < -1 || shown > 2) std::abort();
  }
  const double typed = size > 8 ? static_cast<double>(data[size - 1]) / 3.0 : 0.0;
  StoreSharpenLimit(sets, static_cast<int>(size % 4), typed);
  SettleSharpenLimits(sets);
  const int switched = static_cast<int>(size % 5);
  SwitchSharpenSet(sets, switched, (size & 1) != 0);
  for (int n = switched; n < kSharpenSets && (size & 1) == 0; ++n) {
    if (sets[n].on) std::abort();  // switching off leaves every later set off
  }
  double frame[4];
  std::memcpy(frame, record.cropFrame, sizeof frame);
  SettleCropFrame(frame);
  char text[64];
  for (double value : frame) FormatDecimal(text, value, 1);
  FormatDecimal(text, record.fixedSize, 2);
  int32_t below = record.resizeBelow, above = record.resizeAbove;
  KeepResizeBoundsAround(record.resizeTo, &below, &above);
  return 0;
}
