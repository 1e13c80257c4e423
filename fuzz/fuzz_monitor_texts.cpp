// The monitor page's texts as an operator could type them: the reader either refuses
// them, leaving the values untouched, or stores a monitor the colour engine accepts
// (each pair it takes within 1..9999 and x + y at most 10000, gamma 75..300 or 100).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/monitor_entry_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nine texts split at the byte 0x01, each cut to the edit's six characters. Bytes
  // with the top bit set stand for the characters numbers are made of, so that most
  // runs reach the range checks; the others are taken as they are.
  static const char kNumberChars[] = "0123456789.0.0.3NONEnone -+";
  std::string texts[9];
  int field = 0;
  for (size_t i = 0; i < size && field < 9; ++i) {
    if (data[i] == 1) {
      ++field;
    } else if (data[i] && texts[field].size() < 6) {
      const char c = data[i] & 0x80 ? kNumberChars[(data[i] & 0x7F) % (sizeof kNumberChars - 1)]
                                    : static_cast<char>(data[i]);
      texts[field].push_back(c);
    }
  }
  const MonitorTexts view = {texts[0].c_str(),
                             {texts[1].c_str(), texts[3].c_str(), texts[5].c_str(), texts[7].c_str()},
                             {texts[2].c_str(), texts[4].c_str(), texts[6].c_str(), texts[8].c_str()}};
  const int32_t stored[kMonitorValues] = {180, 3127, 3290, 6250, 3400, 2800, 5950, 1550, 700};
  int32_t values[kMonitorValues];
  std::memcpy(values, stored, sizeof values);
  DecimalRange range{};
  const int result = ReadMonitorTexts(view, "NONE", (size & 1) != 0, values, &range);
  if (result != kMonitorTextsValid) {
    if (std::memcmp(values, stored, sizeof values) != 0 || !range.low || !range.high) std::abort();
    return 0;
  }
  if (values[0] != 100 && (values[0] < 75 || values[0] > 300)) std::abort();
  for (int pair = 0; pair < kMonitorPairs; ++pair) {
    const int32_t x = values[1 + 2 * pair], y = values[2 + 2 * pair];
    if (x < 1 || x > 9999 || y < 1 || y > 9999 || x + y > 10000) std::abort();
  }
  char shown[32];
  FormatGammaText(shown, sizeof shown, values[0], "NONE");
  return 0;
}
