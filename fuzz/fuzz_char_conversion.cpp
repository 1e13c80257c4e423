// The Mac and Windows text conversions. The first two bytes give the buffer capacity;
// the text fills a heap block of exactly that size, with or without a NUL.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/char_conversion.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<char> Fill(const uint8_t* data, size_t size, size_t capacity) {
  std::vector<char> buffer(capacity, 0);
  std::memcpy(buffer.data(), data, size < capacity ? size : capacity);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t capacity = 1 + ((data[0] | data[1] << 8) % 2048);
  data += 2;
  size -= 2;

  std::vector<char> text = Fill(data, size, capacity);
  const int converted = MacToWinText(text.data(), static_cast<int>(capacity));
  Check(converted >= 0 && static_cast<size_t>(converted) < capacity);
  Check(std::memchr(text.data(), 0, capacity) != nullptr);
  const int back = WinToMacText(text.data());
  Check(back >= 0 && static_cast<size_t>(back) < capacity);

  text = Fill(data, size, capacity);
  MacToWinTextNordic(text.data(), static_cast<int>(capacity));
  Check(std::memchr(text.data(), 0, capacity) != nullptr);
  WinToMacTextNordic(text.data());

  const MacCharTables& tables = BuildMacCharTables();
  std::vector<uint8_t> grown(2 * size + 1), shrunk(size + 1);
  const int n = static_cast<int>(size);
  Check(MapTextCrToCrLf(grown.data(), data, n, tables.macToAnsi) <= 2 * n);
  Check(MapTextCrLfToCr(shrunk.data(), data, n, tables.ansiToMac) <= n);
  return 0;
}
