// A translated text is outside input: compares any bytes, split at the first NUL into a
// text and a reference, and checks the answer is symmetric.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/format_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string text = input.substr(0, split);
  const std::string reference = split == std::string::npos ? "%s %d %%" : input.substr(split + 1);
  const int forward = FormatConversionsMatch(text.c_str(), reference.c_str());
  const int backward = FormatConversionsMatch(reference.c_str(), text.c_str());
  if (forward != backward) std::abort();
  return 0;
}
