/*
 * Turns a carrier's resource block into hexadecimal comment lines, and such lines back into a
 * block. Writing allocates for the whole text first and fills it in one pass. Reading finds the
 * declared length, then takes digit pairs from the "%" lines until that length, the end line or
 * the end of the text is reached.
 */
#include "eps_photoshop_comment.h"

#include <cstdio>
#include <cstring>

#include "base/memory.h"
#include "counted_buffer.h"
#include "metadata_carrier.h"
#include "photoshop_resources.h"

namespace {

constexpr int32_t kBytesPerLine = 32;
constexpr char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The decimal length after "BeginPhotoshop:" on the first line; -1 when there is none.
int64_t DeclaredLength(const char* text, int32_t length, int32_t* lineEnd) {
  int32_t i = 0;
  while (i < length && text[i] != ':' && text[i] != '\n' && text[i] != '\r') ++i;
  int64_t value = -1;
  if (i < length && text[i] == ':') {
    ++i;
    while (i < length && text[i] == ' ') ++i;
    // The 2^40 bound keeps the product from overflowing on a long run of digits; the rest of the
    // line is skipped below.
    while (i < length && text[i] >= '0' && text[i] <= '9' && value < (1ll << 40))
      value = (value < 0 ? 0 : value * 10) + (text[i++] - '0');
  }
  while (i < length && text[i] != '\n' && text[i] != '\r') ++i;
  *lineEnd = i;
  return value;
}

}  // namespace

int32_t FormatEpsPhotoshopComment(const MetadataCarrier* carrier, char** text) {
  *text = nullptr;
  const int32_t n = carrier->resourceLength;
  if (n <= 0 || !carrier->resourceData) return 0;
  const int64_t lines = (n + kBytesPerLine - 1) / kBytesPerLine;
  // For 33 bytes this gives 40 + 4 + 66 + 16 = 126 characters, of which the text takes 105 and the
  // NUL one.
  const int64_t capacity = 40 + lines * 2 + static_cast<int64_t>(n) * 2 + 16;
  char* out = static_cast<char*>(MemAlloc(static_cast<size_t>(capacity)));
  int32_t at = std::snprintf(out, 40, "%%BeginPhotoshop:  %d\n", n);
  for (int32_t i = 0; i < n; i += kBytesPerLine) {
    out[at++] = '%';
    for (int32_t k = i; k < n && k < i + kBytesPerLine; ++k) {
      out[at++] = kHex[carrier->resourceData[k] >> 4];
      out[at++] = kHex[carrier->resourceData[k] & 15];
    }
    out[at++] = '\n';
  }
  // The 15 bytes include the NUL, which the returned length leaves out.
  std::memcpy(out + at, "%EndPhotoshop\n", 15);
  *text = out;
  return at + 14;
}

int ReadEpsPhotoshopComment(MetadataCarrier* carrier, const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  int32_t i = 0;
  const int64_t declared = DeclaredLength(text, length, &i);
  // A byte takes two digits, so a declared length beyond half the text is cut to that.
  const int64_t bound = length / 2;
  const int64_t limit = declared >= 0 && declared < bound ? declared : bound;
  CountedBuffer block(limit > 0 ? limit : 1);
  while (i < length && block.size() < limit) {
    if (text[i] != '%') {
      ++i;
      continue;
    }
    // The third character of a digit line is a hexadecimal digit, so it cannot be "n".
    if (length - i > 2 && text[i + 2] == 'n') break;  // "%EndPhotoshop"
    ++i;
    while (length - i >= 2 && block.size() < limit) {
      const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
      if (high < 0 || low < 0) break;
      block.AppendByte(static_cast<uint8_t>(high << 4 | low));
      i += 2;
    }
  }
  if (block.size() == 0) return 0;
  const int32_t blockLength = static_cast<int32_t>(block.size());
  // The IPTC run is taken while `block` still holds the bytes; Release then hands them to the
  // carrier.
  StoreIptcRunFrom(carrier, block.data(), blockLength);
  AdoptPhotoshopResources(carrier, block.Release(), blockLength);
  return 1;
}
